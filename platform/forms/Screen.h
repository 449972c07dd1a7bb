// TScreen, the program's screen object (reached as `Screen`): the cursor that the whole
// application shows, over every window's own, while it is not crDefault.
#pragma once

#include "platform/classes/Component.h"
#include "platform/forms/Control.h"

namespace platform {

class TScreen : public TComponent {
    PLATFORM_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
    ~TScreen() override;

    TCursor Cursor() const { return FCursor; }
    // crDefault gives every window its own cursor back; any other cursor shows over all of
    // the application's windows.
    void SetCursor(TCursor value);

private:
    TCursor FCursor = crDefault;
    bool FOverriding = false;  // the application-wide cursor is set
};

// The program's screen object, made on first use and kept until the process ends:
// Screen->SetCursor(crHourGlass).
class TScreenObject {
public:
    TScreen* Get() const;
    TScreen* operator->() const { return Get(); }
    operator TScreen*() const { return Get(); }
};
inline constexpr TScreenObject Screen{};

}  // namespace platform

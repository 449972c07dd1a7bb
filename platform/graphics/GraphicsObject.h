// The drawing tools of a canvas: TGraphicsObject, their common base with the change event an
// owner listens to, and the two simple tools TBrush (fill colour and style) and TPen (line
// colour and width). TFont, the third tool, has its own unit.
#pragma once

#include "platform/classes/Persistent.h"
#include "platform/graphics/Color.h"

namespace platform {

class TGraphicsObject : public TPersistent {
    PLATFORM_CLASS(TGraphicsObject, TPersistent)
public:
    // Called after every change of a setting, with this object as sender.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    // Fires OnChange.
    virtual void Changed();

private:
    TNotifyEvent FOnChange;
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

class TBrush : public TGraphicsObject {
    PLATFORM_CLASS(TBrush, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    // From another TBrush: its colour and style; anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

class TPen : public TGraphicsObject {
    PLATFORM_CLASS(TPen, TGraphicsObject)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // The line width in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    // From another TPen: its colour and width; anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
};

}  // namespace platform

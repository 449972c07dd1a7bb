// TAnimate, a short looping animation. The clips are the platform's common ones, by CommonAVI;
// aviCopyFiles is ours: a sheet of paper flying from one folder to another, 34 frames of
// 272 x 60 pixels at 15 frames a second. The other common clips have no frames here. Active
// plays the frames from the first to StopFrame and repeats until it is cleared; AutoSize
// sizes the control to the clip; a Transparent animation shows its parent behind it, else its
// colour.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

enum class TCommonAVI {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile
};
using enum TCommonAVI;
PLATFORM_DECLARE_ENUM(TCommonAVI);

class TAnimate : public TWinControl {
    PLATFORM_CLASS(TAnimate, TWinControl)
public:
    explicit TAnimate(TComponent* AOwner);

    // Setting it plays (or stops) the clip; a control without a clip stays inactive. Read from
    // a form file, it takes effect once the form is read.
    bool Active() const { return FActive; }
    void SetActive(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // Choosing a clip stops the animation, shows its first frame and makes StopFrame its last.
    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void SetCommonAVI(TCommonAVI value);
    // The last frame played, from 1; 0 or a frame beyond the clip plays to its end.
    int StopFrame() const { return FStopFrame; }
    void SetStopFrame(int value) { FStopFrame = value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The number of frames of the clip; 0 without one.
    int FrameCount() const;
    // The frame shown, from 1; 0 without a clip.
    int Frame() const { return FFrame; }

protected:
    void Loaded() override;

private:
    friend class TAnimateWidget;

    // Moves to the next frame, back to the first after the stop frame.
    void NextFrame();
    void AdjustSize();

    bool FActive = false;
    bool FActivateWhenLoaded = false;
    bool FAutoSize = true;
    TCommonAVI FCommonAVI = aviNone;
    int FStopFrame = 0;
    bool FTransparent = true;
    int FFrame = 0;
};

}  // namespace platform

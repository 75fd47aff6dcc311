// What a front end needs from a video player that draws into its graphics context: the player renders its
// newest frame into a GL texture on the thread that owns the context, and the front end shows that texture.
#pragma once

namespace Platform {

class VideoSurface {
public:
    using GetProcAddress = void* (*)(void* context, const char* name);

    virtual ~VideoSurface() = default;

    // Starts drawing into the current GL context, whose functions `getProcAddress` finds. Call with that
    // context current, on the thread that draws; false when the player cannot draw there.
    virtual bool AttachGraphics(GetProcAddress getProcAddress, void* context) = 0;
    // Stops drawing and frees what it made in the context; with the context current.
    virtual void DetachGraphics() = 0;

    // Renders the newest frame into the texture when one is due; with the context current.
    virtual void RenderVideo() = 0;
    // The texture holding the last rendered frame (its first row is the top of the picture), or 0.
    virtual unsigned VideoTexture() const = 0;
    virtual int VideoTextureWidth() const = 0;
    virtual int VideoTextureHeight() const = 0;
};

}  // namespace Platform

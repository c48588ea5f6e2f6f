// Putting pictures in the window through an SDL renderer: the picture goes to
// a streaming texture at the mode's own size (only the rows that changed),
// and the display scales it, nearest-pixel, into the 4:3 letterbox; each
// panel of the overlay is a texture of its own over it. A frame then costs
// the bytes of the mode's picture, not of the window.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "presenter.hpp"

namespace velmora::window {

class TextureShow final : public Presenter {
public:
    // A renderer for `window` where one scales on the display: a driver named
    // in SDL_RENDER_DRIVER (SDL's own setting), or else an accelerated one
    // that is not a software rasterizer. nullptr otherwise, or when the
    // window should draw in its surface (SDL_FRAMEBUFFER_ACCELERATION=0).
    static std::unique_ptr<TextureShow> make(SDL_Window* window);
    ~TextureShow() override;

    void show(const RgbFrame& frame, bool whole, std::span<Panel> panels) override;
    void redrawWhole(std::span<Panel> panels) override;
    void exposed() override;
    int surfaceWidth() const override { return width_; }
    int surfaceHeight() const override { return height_; }
    void release() override;

private:
    explicit TextureShow(SDL_Renderer* renderer) : renderer_(renderer) {}
    // `texture` made anew at w x h if it is not that size; false when it cannot be.
    bool fit(SDL_Texture*& texture, int& tw, int& th, int w, int h);
    // The whole window drawn from the textures as they stand.
    void render();

    SDL_Renderer* renderer_;
    SDL_Texture* picture_ = nullptr;
    int pictureW_ = 0, pictureH_ = 0;
    struct PanelTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        Rect at;  // where the window shows it (w == 0: nowhere)
    };
    std::vector<PanelTexture> panels_;
    int width_ = 0, height_ = 0;  // the renderer's output in pixels, at the last show
};

}  // namespace velmora::window

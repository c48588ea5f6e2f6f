#include "texture_show.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL_syswm.h>

#include "x_connection.hpp"
#include "velmora/pc/terminal_text.hpp"

namespace velmora::window {

namespace {

bool said(const char* name, std::initializer_list<const char*> values) {
    const char* v = std::getenv(name);
    if (!v) return false;
    for (const char* value : values)
        if (std::strcmp(v, value) == 0) return true;
    return false;
}

// A GL driver that draws on the CPU (Mesa's llvmpipe, softpipe): it redraws
// the whole window for each change, which costs more than scaling the
// changed rows here.
bool softwareGl(const SDL_RendererInfo& info) {
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return true;
    const unsigned char* renderer = getString(0x1F01);  // GL_RENDERER
    if (!renderer) return true;
    const std::string name(reinterpret_cast<const char*>(renderer));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software", "swrast"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

// On X11 a GPU draws in our window only through the server's direct
// rendering (DRI2, DRI3, or NVIDIA's own); a server without it (Xvfb, a
// remote display) would give a software GL, and merely trying one costs some
// 60 ms of start-up. Other systems are asked.
bool mayHaveGpu(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Xlib is SDL's, loaded already: asked through it, not linked again.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
    bool direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode, event, error;
        direct = direct || (query && query(wm.info.x11.display, extension, &opcode, &event, &error));
    }
    SDL_UnloadObject(xlib);
    return direct;
#else
    return false;
#endif
}

}  // namespace

std::unique_ptr<TextureShow> TextureShow::make(SDL_Window* window) {
    if (said("SDL_FRAMEBUFFER_ACCELERATION", {"0", "false"})) return nullptr;
    const bool named = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!named && !mayHaveGpu(window)) return nullptr;
    // Sharp pixels: every texture made from here on is scaled nearest-pixel.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, named ? 0 : SDL_RENDERER_ACCELERATED);
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (!named && (!(info.flags & SDL_RENDERER_ACCELERATED) || std::strcmp(info.name, "software") == 0 ||
                   softwareGl(info))) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::unique_ptr<TextureShow>(new TextureShow(renderer));
}

TextureShow::~TextureShow() { release(); }

void TextureShow::release() {
    if (xConnectionLost()) {
        // Freeing a renderer speaks to the X server, which is gone: left to the process's end.
        panels_.clear();
        picture_ = nullptr, renderer_ = nullptr;
        return;
    }
    for (PanelTexture& p : panels_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    panels_.clear();
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

bool TextureShow::fit(SDL_Texture*& texture, int& tw, int& th, int w, int h) {
    if (texture && tw == w && th == h) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tw = texture ? w : 0, th = texture ? h : 0;
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture != nullptr;
}

void TextureShow::show(const RgbFrame& frame, bool whole, std::span<Panel> panels) {
    if (!renderer_) return;
    const int w = frame.width, h = frame.height;
    const bool sized = picture_ && pictureW_ == w && pictureH_ == h;
    whole = whole || !sized || !onShow() || shown_.width != w || shown_.height != h;
    if (!fit(picture_, pictureW_, pictureH_, w, h)) {
        std::fprintf(stderr, "velmora: window: cannot draw: %s\n", oneLine(SDL_GetError()).c_str());
        return;
    }
    const std::uint32_t* pixels = frame.pixels.data();
    if (whole) {
        SDL_UpdateTexture(picture_, nullptr, pixels, w * 4);
    } else {
        // Only the runs of rows that differ from the picture on show.
        forChangedRows(frame, w, h, [&](int top, int end) {
            const SDL_Rect rows{0, top, w, end - top};
            SDL_UpdateTexture(picture_, &rows, pixels + std::size_t(top) * w, w * 4);
        });
    }
    if (whole) keepWhole(frame);
    while (panels_.size() > panels.size()) {
        if (panels_.back().texture) SDL_DestroyTexture(panels_.back().texture);
        panels_.pop_back();
    }
    panels_.resize(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        Panel& p = panels[i];
        PanelTexture& t = panels_[i];
        t.at = {};
        if (p.rect.w > 0 && p.rect.h > 0) {
            const bool resized = t.w != p.rect.w || t.h != p.rect.h;
            if (fit(t.texture, t.w, t.h, p.rect.w, p.rect.h)) {
                if (resized || p.changed) SDL_UpdateTexture(t.texture, nullptr, p.pixels.data(), p.rect.w * 4);
                t.at = p.rect;
            }
        }
        p.changed = false;
    }
    render();
}

// The renderer draws the whole window anew each time: the display does the work.
void TextureShow::render() {
    if (!renderer_ || !picture_) return;
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    const Rect to = letterbox(width_, height_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{to.x, to.y, to.w, to.h};
    SDL_RenderCopy(renderer_, picture_, nullptr, &dst);
    for (const PanelTexture& t : panels_) {
        if (!t.at.w) continue;
        const SDL_Rect at{t.at.x, t.at.y, t.at.w, t.at.h};
        SDL_RenderCopy(renderer_, t.texture, nullptr, &at);
    }
    SDL_RenderPresent(renderer_);
}

void TextureShow::redrawWhole(std::span<Panel> panels) {
    if (onShow()) show(shown_, true, panels);
}

void TextureShow::exposed() { render(); }

}  // namespace velmora::window

// The picture through a renderer, on SDL's display that shows nothing: which
// way the window draws is chosen from SDL's own settings, and a texture at
// the mode's size comes out of the renderer letterboxed and scaled to the
// exact pixel, with the panels over it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "texture_show.hpp"

namespace velmora::window {
namespace {

class TextureShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 800, 500, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        show.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        for (const char* name : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"})
            ::unsetenv(name);
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<TextureShow> show;
};

TEST_F(TextureShowTest, TheWindowDrawsThroughARendererOnlyWhereOneScalesOrIsNamed) {
    EXPECT_EQ(TextureShow::make(window), nullptr) << "no accelerated renderer here: the surface blit draws";
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    EXPECT_EQ(TextureShow::make(window), nullptr) << "told to draw in the surface";
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    EXPECT_NE(TextureShow::make(window), nullptr) << "a named driver";
}

TEST_F(TextureShowTest, APictureAndAPanelComeOutLetterboxedToThePixel) {
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    show = TextureShow::make(window);
    ASSERT_NE(show, nullptr) << SDL_GetError();
    // 320x200 in 800x500: 4:3 is 666x500 from x = 67; picture pixel (319, 199) red.
    RgbFrame frame{320, 200, std::vector<std::uint32_t>(320 * 200, 0x0000AA)};
    frame.pixels.back() = 0xFF0000;
    Panel panel{{10, 20, 4, 3}, std::vector<std::uint32_t>(12, 0x00FF00), true};
    show->show(frame, false, std::span<Panel>(&panel, 1));
    ASSERT_EQ(show->surfaceWidth(), 800);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    auto at = [&](int x, int y) {
        std::uint32_t p = 0;
        const SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB888, &p, 4), 0) << SDL_GetError();
        return p & 0xFFFFFF;
    };
    const Rect box = letterbox(800, 500);
    ASSERT_EQ(box, (Rect{67, 0, 666, 500}));
    EXPECT_EQ(at(66, 250), 0x000000u) << "the border";
    EXPECT_EQ(at(67, 250), 0x0000AAu);
    EXPECT_EQ(at(732, 250), 0x0000AAu);
    EXPECT_EQ(at(733, 250), 0x000000u);
    EXPECT_EQ(at(730, 497), 0x0000AAu) << "the pixel before the last, in both directions";
    EXPECT_EQ(at(731, 498), 0xFF0000u) << "the last picture pixel begins";
    EXPECT_EQ(at(732, 499), 0xFF0000u) << "the last picture pixel";
    EXPECT_EQ(at(10, 20), 0x00FF00u) << "the panel";
    EXPECT_EQ(at(13, 22), 0x00FF00u);
    EXPECT_EQ(at(14, 22), 0x000000u);

    // A changed row only: the rest stays as it was shown.
    RgbFrame next = frame;
    next.pixels[0] = 0xFFFFFF;
    show->show(next, false, std::span<Panel>(&panel, 1));
    EXPECT_EQ(at(67, 0), 0xFFFFFFu);
    EXPECT_EQ(at(732, 499), 0xFF0000u);
}

}  // namespace
}  // namespace velmora::window

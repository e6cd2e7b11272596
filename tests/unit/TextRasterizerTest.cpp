// Text blocks as the rasterizer makes them: the same pixels as its lines composited one
// by one with the plain blending arithmetic, the fonts it keeps open, texts drawn the
// same with and without the renderer leaving out their clear parts, and a changing text's
// old values leaving the texture cache first.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextRasterizer.h"

using namespace engine;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Own(SDL_Surface* s) { return {s, &SDL_FreeSurface}; }

Uint32 PixelOf(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch)[x];
}

// How many pixels differ; -1 when the sizes do.
long Differences(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return -1;
    long n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) n += PixelOf(a, x, y) != PixelOf(b, x, y);
    return n;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Straight-alpha "source over" for every pixel, worked out in full each time.
void PlainOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    SurfacePtr s = Own(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const int tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= dst->w || ty >= dst->h) continue;
            const Uint32 sp = PixelOf(s.get(), x, y);
            Uint32& dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(ty) * dst->pitch)[tx];
            const float sa = (sp >> 24) / 255.f, da = (dp >> 24) / 255.f;
            if (sa <= 0) continue;
            const float oa = sa + da * (1 - sa);
            auto channel = [&](int shift) {
                const float sc = ((sp >> shift) & 0xff) / 255.f, dc = ((dp >> shift) & 0xff) / 255.f;
                return static_cast<Uint32>(Byte((sc * sa + dc * da * (1 - sa)) / oa));
            };
            dp = (static_cast<Uint32>(Byte(oa)) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
}

// The block built the long way: each line rendered whole by the font library, its outline
// first, then its letters, at the places the layout gives.
SurfacePtr PlainBlock(const TextRasterizer::Layout& layout, TextRasterizer::LineAlign align, SDL_Color fill,
                      SDL_Color ring) {
    const char* path = layout.style.bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    TTF_Font* face = TTF_OpenFont(path, layout.style.pixelSize);
    TTF_Font* outline = TTF_OpenFont(path, layout.style.pixelSize);
    TTF_SetFontOutline(outline, layout.style.outline);
    SurfacePtr block = Own(SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(block.get(), nullptr, 0);
    const int o = layout.style.outline, inner = layout.width - 2 * o;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].empty()) continue;
        const int slack = inner - layout.lineWidths[i];
        const int x = o + (align == TextRasterizer::LineAlign::Left ? 0 : align == TextRasterizer::LineAlign::Center ? slack / 2 : slack);
        const int y = o + static_cast<int>(i) * layout.lineSkip;
        if (o > 0) PlainOver(block.get(), Own(TTF_RenderUTF8_Blended(outline, layout.lines[i].c_str(), ring)).get(), x - o, y - o);
        PlainOver(block.get(), Own(TTF_RenderUTF8_Blended(face, layout.lines[i].c_str(), fill)).get(), x, y);
    }
    TTF_CloseFont(face);
    TTF_CloseFont(outline);
    return block;
}

TEST(TextRasterizer, CompositingGivesThePlainArithmeticsPixelsForEveryPairOfOpacities) {
    // Every source opacity over every destination opacity, each pair twice: over two
    // destination colours, and with two source colours.
    const Uint32 sources[] = {0xffd84a, 0x2040ff}, dests[] = {0x2a1a00, 0x80ff10};
    SurfacePtr src = Own(SDL_CreateRGBSurfaceWithFormat(0, 256 * 4, 256, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr dst = Own(SDL_CreateRGBSurfaceWithFormat(0, 256 * 4, 256, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256 * 4; ++x) {
            const Uint32 sa = static_cast<Uint32>(x / 4), da = static_cast<Uint32>(y);
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch)[x] = sa << 24 | sources[x / 2 % 2];
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch)[x] = da << 24 | dests[x % 2];
        }
    SurfacePtr plain = Own(SDL_DuplicateSurface(dst.get()));
    PlainOver(plain.get(), src.get(), 0, 0);
    TextRasterizer::CompositeOver(dst.get(), src.get(), 0, 0);
    EXPECT_EQ(Differences(dst.get(), plain.get()), 0);
    // Placed partly outside: only what lies inside changes, as it would whole.
    SurfacePtr cut = Own(SDL_DuplicateSurface(dst.get())), cutPlain = Own(SDL_DuplicateSurface(dst.get()));
    TextRasterizer::CompositeOver(cut.get(), src.get(), -300, 200);
    PlainOver(cutPlain.get(), src.get(), -300, 200);
    EXPECT_EQ(Differences(cut.get(), cutPlain.get()), 0);
}

TEST(TextRasterizer, BlocksHaveThePixelsOfTheirLinesCompositedOneByOne) {
    using A = TextRasterizer::LineAlign;
    struct Case {
        const char* text;
        int size;
        bool bold;
        int outline;
        A align;
        Color fill, ring;
    } cases[] = {
        {"12345", 40, true, 0, A::Center, Color::White(), Color::Black()},
        {"$1,234.56", 48, true, 4, A::Center, Color::Rgb(0xffd84a), Color::Rgb(0x2a1a00)},
        {"Осталось 02:13:45", 30, false, 3, A::Left, Color::Rgb(0xf0f0ff), Color::Rgb(0x301060)},
        // Two lines, the outline half transparent: letters' edges over a soft outline.
        {"Бинго!\nx25 AVAWAY", 36, true, 5, A::Right, Color::Rgb(0x40ff80), Color{0.9f, 0.1f, 0.2f, 0.5f}},
        {"Ёжик Й 7:05", 22, false, 1, A::Center, Color::Rgb(0x102030), Color::Rgb(0xfafafa)},
        // A thick outline reaching into the line above: over its letters and its outline.
        {"Бинго gjpq\nЁЙ Äyq", 40, true, 8, A::Left, Color::Rgb(0xff3040), Color{0.2f, 0.4f, 1.f, 0.7f}},
    };
    TextRasterizer r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextRasterizer::Style style{c.size, c.bold, c.outline};
        const auto layout = r.Arrange(c.text, style, false, false, 0, 0, 1);
        SurfacePtr made = Own(r.Render(layout, c.align, c.fill, c.ring));
        ASSERT_TRUE(made);
        const SDL_Color fill{Byte(c.fill.r), Byte(c.fill.g), Byte(c.fill.b), 255};
        const SDL_Color ring{Byte(c.ring.r), Byte(c.ring.g), Byte(c.ring.b), Byte(c.ring.a)};
        EXPECT_EQ(Differences(made.get(), PlainBlock(layout, c.align, fill, ring).get()), 0);
    }
}

TEST(TextRasterizer, KeepsTheFontsInUseOpenAndClosesTheLeastRecentlyUsed) {
    TextRasterizer r;
    auto block = [&](int size) {
        const auto layout = r.Arrange("12 345", TextRasterizer::Style{size, true, 0}, false, false, 0, 0, 1);
        return Own(r.Render(layout, TextRasterizer::LineAlign::Left, Color::White(), Color::Black()));
    };
    SurfacePtr first = block(30);
    const std::size_t opened = r.FontsOpened();
    // As many other sizes as fonts are kept, the first one used in between every time.
    for (std::size_t i = 0; i < TextRasterizer::kMaxOpenFonts; ++i) {
        block(40 + static_cast<int>(i));
        block(30);
    }
    EXPECT_EQ(r.FontsOpened(), opened + TextRasterizer::kMaxOpenFonts);
    // The size used least recently was closed to make room, and comes back the same.
    SurfacePtr before = block(41);
    EXPECT_EQ(r.FontsOpened(), opened + TextRasterizer::kMaxOpenFonts);
    for (int i = 0; i < 2 * static_cast<int>(TextRasterizer::kMaxOpenFonts); ++i) block(60 + i);
    const std::size_t beforeReopen = r.FontsOpened();
    SurfacePtr again = block(41);
    EXPECT_EQ(r.FontsOpened(), beforeReopen + 1);
    EXPECT_EQ(Differences(before.get(), again.get()), 0);
    EXPECT_EQ(Differences(first.get(), block(30).get()), 0);
}

// A canvas of 1080x1920 drawn at half size by the software renderer.
struct Offscreen {
    SurfacePtr surface = Own(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
    std::unique_ptr<Renderer> renderer;
    explicit Offscreen(Renderer::Settings settings, const std::string& assets = "")
        : renderer(std::make_unique<Renderer>(sdl, assets, settings)) {}
    ~Offscreen() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
    }
    const SDL_Surface* Draw(const Scene& scene) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        renderer->Draw(scene);
        SDL_RenderFlush(sdl);
        return surface.get();
    }
};

TEST(TextRasterizer, TextsDrawTheSamePixelsWhetherOrNotTheirClearPartsAreLeftOut) {
    Scene scene;
    scene.viewport.pixelRect = FitCanvas({1080, 1920}, 540, 960);
    Node* bg = scene.Canvas()->AddChild("Background");
    bg->Stretch();
    bg->AddComponent<Image>()->color = Color::Rgb(0x1c1450);
    struct Label {
        const char* text;
        float size, outline;
        bool bold;
    } labels[] = {{"12345", 90, 0, true}, {"$99.05", 120, 8, true}, {"Осталось 02:13:45", 50, 3, false},
                  {"Бинго\nBingo", 70, 4, true}, {"x2", 200, 0, false}};
    std::vector<Text*> texts;
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        Node* n = scene.Canvas()->AddChild("Label");
        n->SetAnchors({0, 0}, {0, 0});
        n->rect.pivot = {0, 0};
        n->rect.sizeDelta = {1000, 340};
        n->rect.anchoredPosition = {40, 40 + 370.f * static_cast<float>(i)};
        auto* t = n->AddComponent<Text>();
        t->text = labels[i].text;
        t->fontSize = labels[i].size;
        t->outlineWidth = labels[i].outline;
        t->bold = labels[i].bold;
        t->color = Color::Rgb(0xffd84a);
        texts.push_back(t);
    }
    Renderer::Settings whole;
    whole.splitPictures = false;
    Offscreen split({}), plain(whole);
    // Twice: the texts as made, then drawn from the cache.
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(Differences(split.Draw(scene), plain.Draw(scene)), 0) << pass;
    for (Text* t : texts) t->text += "0";
    EXPECT_EQ(Differences(split.Draw(scene), plain.Draw(scene)), 0);
}

TEST(TextRasterizer, ACountUpDoesNotPushPicturesOutOfSightOutOfTheCache) {
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("bingo_text_cache_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "art");
    std::ofstream(assets / "art" / "dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4" fill="#f80"/></svg>)";
    Scene scene;
    scene.viewport.pixelRect = FitCanvas({1080, 1920}, 540, 960);
    Node* pictures = scene.Canvas()->AddChild("Pictures");
    for (int i = 0; i < 10; ++i) {
        Node* n = pictures->AddChild("Dot");
        n->rect.sizeDelta = {100.f + 20.f * static_cast<float>(i), 100};
        n->AddComponent<Image>()->sprite = "art/dot.svg";
    }
    auto* total = scene.Canvas()->AddChild("Total")->AddComponent<Text>();
    total->GetNode()->rect.sizeDelta = {600, 120};
    total->text = "0";
    Renderer::Settings settings;
    settings.maxTextures = 24;
    settings.maxTextureBytes = 64 << 20;
    Offscreen out(settings, assets.string());
    out.Draw(scene);
    // The pictures go out of sight while the total counts up far past the cache's room.
    pictures->SetActive(false);
    for (int v = 1; v <= 60; ++v) {
        total->text = std::to_string(v * 7);
        out.Draw(scene);
        EXPECT_LE(out.renderer->LastFrame().cachedTextures, 24u);
    }
    pictures->SetActive(true);
    out.Draw(scene);
    EXPECT_EQ(out.renderer->LastFrame().rasterized, 0);
    std::filesystem::remove_all(assets);
}

}  // namespace

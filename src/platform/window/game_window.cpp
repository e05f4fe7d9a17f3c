#include "platform/window/game_window.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/window/key_bindings.h"
#include "platform/window/pixel_font.h"

namespace fps {

namespace {

// the look axes are per frame, like a mouse's motion in the touch kit
constexpr float kLookPerPixel = 0.1f;

std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 1 ? 255 : value * 255.0f + 0.5f);
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(std::string_view title, int width, int height,
                                             std::string& why) {
    if (!HasDisplay()) {
        why = "no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("the video system did not start: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(std::string(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window) {
        why = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        why = std::string("no renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<GameWindow>(new GameWindow(window, renderer, width, height));
}

GameWindow::GameWindow(SDL_Window* window, SDL_Renderer* renderer, int width, int height)
    : window_(window),
      renderer_(renderer),
      width_(width),
      height_(height),
      axisKeyHeld_(AxisKeys().size(), false) {}

GameWindow::~GameWindow() {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::PumpEvents(World& world) {
    Input& input = world.input();
    int lookX = 0, lookY = 0;
    float wheel = 0;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat) break;
                const bool down = event.type == SDL_KEYDOWN;
                const int key = event.key.keysym.sym;
                if (key == SDLK_TAB && down) SetGrabbed(false);
                if (const KeyBinding* binding = FindKeyBinding(key))
                    input.QueueButton(binding->button, down);
                if (int axisKey = FindAxisKey(key); axisKey >= 0) {
                    axisKeyHeld_[axisKey] = down;
                    UpdateMovementAxes(world);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (grabbed_) {
                    lookX += event.motion.xrel;
                    lookY += event.motion.yrel;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const bool left = event.button.button == SDL_BUTTON_LEFT;
                if (grabbed_) {
                    input.QueueButton(left ? touch::kFire : touch::kAim, down);
                } else if (down) {
                    OnMouseButton(world, event.button.x, event.button.y, left);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                wheel += static_cast<float>(event.wheel.y) * 0.1f;
                break;
            default:
                break;
        }
    }
    input.SetAxis(touch::kLookX, static_cast<float>(lookX) * kLookPerPixel);
    input.SetAxis(touch::kLookY, static_cast<float>(-lookY) * kLookPerPixel);
    input.SetAxis(touch::kScrollWheel, wheel);
    if (!open) world.application().Quit();
    return open;
}

void GameWindow::UpdateMovementAxes(World& world) const {
    float horizontal = 0, vertical = 0;
    std::span<const AxisKey> keys = AxisKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!axisKeyHeld_[i]) continue;
        const AxisKey& key = keys[i];
        (key.axis == touch::kMoveX ? horizontal : vertical) += key.direction;
    }
    auto clamp = [](float v) { return v < -1 ? -1.0f : v > 1 ? 1.0f : v; };
    world.input().SetAxis(touch::kMoveX, clamp(horizontal));
    world.input().SetAxis(touch::kMoveY, clamp(vertical));
}

void GameWindow::OnMouseButton(World& world, int x, int y, bool left) {
    (void)world;
    if (!left) return;
    for (const ClickTarget& target : frame_.targets) {
        if (!target.rect.Contains(x, y)) continue;
        if (Button* button = target.button.Get()) button->Click();
        return;
    }
    if (x < width_ * 3 / 5) SetGrabbed(true);
}

void GameWindow::SetGrabbed(bool grabbed) {
    if (grabbed_ == grabbed) return;
    grabbed_ = grabbed;
    if (SDL_SetRelativeMouseMode(grabbed ? SDL_TRUE : SDL_FALSE) != 0 && grabbed)
        Log::Info("the mouse cannot be grabbed: {}", SDL_GetError());
}

void GameWindow::Draw(const World& world) {
    subjects_ = {};
    if (findSubjects_) findSubjects_(world, subjects_);
    BuildSceneView(world, subjects_, width_, height_, frame_);
    std::vector<SDL_Rect> pixels;
    for (const DrawCommand& command : frame_.commands) {
        SDL_SetRenderDrawColor(renderer_, Channel(command.color.r), Channel(command.color.g),
                               Channel(command.color.b), Channel(command.color.a));
        const SDL_Rect rect{command.rect.x, command.rect.y, command.rect.w, command.rect.h};
        switch (command.kind) {
            case DrawCommand::Kind::Fill:
                SDL_RenderFillRect(renderer_, &rect);
                break;
            case DrawCommand::Kind::Outline:
                SDL_RenderDrawRect(renderer_, &rect);
                break;
            case DrawCommand::Kind::Line:
                SDL_RenderDrawLine(renderer_, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
                break;
            case DrawCommand::Kind::Clip:
                SDL_RenderSetClipRect(renderer_, rect.w > 0 ? &rect : nullptr);
                break;
            case DrawCommand::Kind::Text:
                pixels.clear();
                pixel_font::Layout(command.text, [&](int px, int py) {
                    pixels.push_back({rect.x + px * command.scale, rect.y + py * command.scale,
                                      command.scale, command.scale});
                });
                SDL_RenderFillRects(renderer_, pixels.data(), static_cast<int>(pixels.size()));
                break;
        }
    }
}

void GameWindow::Show() {
    SDL_RenderPresent(renderer_);
}

bool GameWindow::ReadPixel(int x, int y, Color& out) const {
    std::uint8_t rgba[4];
    const SDL_Rect rect{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ABGR8888, rgba, 4) != 0)
        return false;
    out = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    return true;
}

}  // namespace fps

namespace fps {

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = surface &&
                 SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                      surface->pitch) == 0 &&
                 SDL_SaveBMP(surface, path.c_str()) == 0;
    if (!saved) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace fps

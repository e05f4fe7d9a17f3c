#include "platform/window/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <cstdlib>

#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/button.h"
#include "platform/window/key_bindings.h"

namespace fps {

namespace {

// the look axes are per frame, like a mouse's motion in the touch kit
constexpr float kLookPerPixel = 0.1f;
// a full right stick turns as far in a frame as this many pixels of mouse motion
constexpr float kStickLookPixels = 14;
constexpr float kStickDeadZone = 0.18f;
constexpr float kTriggerPressed = 0.5f;

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

float StickValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const float value = SDL_GameControllerGetAxis(controller, axis) / 32767.0f;
    if (std::abs(value) < kStickDeadZone) return 0;
    return std::clamp(value, -1.0f, 1.0f);
}

}  // namespace

bool HasDisplay() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

std::unique_ptr<GameWindow> GameWindow::Open(std::string_view title, int width, int height,
                                             std::string& why, WindowOptions options) {
    if (!HasDisplay()) {
        why = "no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("the video system did not start: ") + SDL_GetError();
        return nullptr;
    }
    // a controller is welcome but not needed
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info("no game controllers: {}", SDL_GetError());
    const std::string name(title);
    std::string glWhy = "not asked for";
    if (options.allowOpenGL) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        if (SDL_Window* window =
                SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, SDL_WINDOW_OPENGL)) {
            std::unique_ptr<GameWindow> opened(new GameWindow(window, width, height));
            if (opened->StartOpenGL(glWhy, options.vsync)) {
                opened->ownsSubsystems_ = true;
                return opened;
            }
            // this window goes; the video system stays for the outline view's
        } else {
            glWhy = std::string("no OpenGL window: ") + SDL_GetError();
        }
    }
    SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window) {
        why = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GameWindow> opened(new GameWindow(window, width, height));
    opened->ownsSubsystems_ = true;
    if (!opened->StartOutline(why, options.vsync)) return nullptr;
    opened->fallbackReason_ = "outline view: OpenGL 3.3 " + glWhy;
    Log::Info(opened->fallbackReason_);
    return opened;
}

GameWindow::GameWindow(SDL_Window* window, int width, int height)
    : window_(window), width_(width), height_(height), axisKeyHeld_(AxisKeys().size(), false) {}

bool GameWindow::StartOpenGL(std::string& why, bool vsync) {
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        why = std::string("cannot be had: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    // pacing by the display's refresh; adaptive first, so a late frame tears instead of waiting
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!vsync) SDL_GL_SetSwapInterval(0);
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(why)) {
        why = "cannot be had: " + why;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the UI's state is stored
    fonts_.Load();
    ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    gl_ = std::move(renderer);
    Log::Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool GameWindow::StartOutline(std::string& why, bool vsync) {
    renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        why = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

GameWindow::~GameWindow() {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (controller_) SDL_GameControllerClose(controller_);
    if (gl_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        gl_.reset();
    }
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    if (!ownsSubsystems_) return;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::PumpWatchingEvents() {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) open = false;
        if (event.type != SDL_KEYDOWN || event.key.repeat) continue;
        if (event.key.keysym.sym == SDLK_F3) showFrameTime_ = !showFrameTime_;
        if (event.key.keysym.sym == SDLK_F4)
            sceneRenderer_.debugDrawing = !sceneRenderer_.debugDrawing;
    }
    return open;
}

bool GameWindow::PumpEvents(World& world) {
    Input& input = world.input();
    float lookX = 0, lookY = 0;
    float wheel = 0;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (gl_) ImGui_ImplSDL2_ProcessEvent(&event);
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
                if (key == SDLK_F3 && down) showFrameTime_ = !showFrameTime_;
                if (key == SDLK_F4 && down)
                    sceneRenderer_.debugDrawing = !sceneRenderer_.debugDrawing;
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
                    lookX += static_cast<float>(event.motion.xrel);
                    lookY += static_cast<float>(event.motion.yrel);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const bool left = event.button.button == SDL_BUTTON_LEFT;
                if (grabbed_) {
                    input.QueueButton(left ? touch::kFire : touch::kAim, down);
                } else if (down && left) {
                    OnClick(event.button.x, event.button.y);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                wheel += static_cast<float>(event.wheel.y) * 0.1f;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!controller_) {
                    controller_ = SDL_GameControllerOpen(event.cdevice.which);
                    if (controller_)
                        Log::Info("game controller: {}", SDL_GameControllerName(controller_));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (controller_ &&
                    event.cdevice.which ==
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))) {
                    SDL_GameControllerClose(controller_);
                    controller_ = nullptr;
                    controllerMove_ = Vec2{0.0f};
                    UpdateMovementAxes(world);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                OnControllerButton(world, event.cbutton.button,
                                   event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default:
                break;
        }
    }
    if (controller_) ReadController(world, lookX, lookY);
    input.SetAxis(touch::kLookX, lookX * kLookPerPixel);
    input.SetAxis(touch::kLookY, -lookY * kLookPerPixel);
    input.SetAxis(touch::kScrollWheel, wheel);
    if (!open) world.application().Quit();
    return open;
}

void GameWindow::ReadController(World& world, float& lookX, float& lookY) {
    const Vec2 move{StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTX),
                    -StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTY)};
    if (move != controllerMove_) {
        controllerMove_ = move;
        UpdateMovementAxes(world);
    }
    lookX += StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTX) * kStickLookPixels;
    lookY += StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTY) * kStickLookPixels;
    // the triggers are axes: they press Fire and Aim as they cross half way
    Input& input = world.input();
    const bool fire = StickValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
    const bool aim = StickValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
    if (fire != triggerFire_) input.QueueButton(touch::kFire, fire);
    if (aim != triggerAim_) input.QueueButton(touch::kAim, aim);
    triggerFire_ = fire;
    triggerAim_ = aim;
}

void GameWindow::OnControllerButton(World& world, int button, bool down) {
    if (const ControllerBinding* binding = FindControllerBinding(button))
        world.input().QueueButton(binding->touchButton, down);
}

void GameWindow::UpdateMovementAxes(World& world) const {
    float horizontal = controllerMove_.x, vertical = controllerMove_.y;
    std::span<const AxisKey> keys = AxisKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!axisKeyHeld_[i]) continue;
        const AxisKey& key = keys[i];
        (key.axis == touch::kMoveX ? horizontal : vertical) += key.direction;
    }
    world.input().SetAxis(touch::kMoveX, std::clamp(horizontal, -1.0f, 1.0f));
    world.input().SetAxis(touch::kMoveY, std::clamp(vertical, -1.0f, 1.0f));
}

void GameWindow::OnClick(int x, int y) {
    if (gl_) {
        if (const Widget* widget = layout_.ButtonAt(static_cast<float>(x), static_cast<float>(y))) {
            if (Button* button = widget->button.Get()) ClickButton(*button);
            return;
        }
        if (subjects_.camera) SetGrabbed(true);
        return;
    }
    for (const ClickTarget& target : frame_.targets) {
        if (!target.rect.Contains(x, y)) continue;
        if (Button* button = target.button.Get()) ClickButton(*button);
        return;
    }
    if (x < width_ * 3 / 5) SetGrabbed(true);
}

void GameWindow::ClickButton(Button& button) {
    if (clickListener_) clickListener_(button);
    button.Click();
}

void GameWindow::SetGrabbed(bool grabbed) {
    if (grabbed_ == grabbed) return;
    grabbed_ = grabbed;
    if (SDL_SetRelativeMouseMode(grabbed ? SDL_TRUE : SDL_FALSE) != 0 && grabbed)
        Log::Info("the mouse cannot be grabbed: {}", SDL_GetError());
}

}  // namespace fps

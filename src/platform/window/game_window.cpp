/*
 * Opens the SDL window and turns its events into the world's input. Open prefers OpenGL 3.3 with
 * Dear ImGui and falls back to an SDL renderer for the outline view; a set gl_ marks the first
 * kind throughout. PumpEvents drains the queue, routes pointers to widgets, touch controls or the
 * grabbed mouse, then sums look and movement from all devices into axes. Dialogs, settings and
 * panels take the mouse from play and give it back through FollowPanels. PumpWatchingEvents is the
 * smaller loop, which needs no world.
 */
#include "platform/window/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>

#include "platform/app/application.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/key_bindings.h"
#include "platform/window/screen_overlays.h"

namespace fps {

namespace {

// the look axes are per frame, like a mouse's motion in the touch kit
constexpr float kLookPerPixel = 0.1f;
// a full right stick turns as far in a frame as this many pixels of mouse motion
constexpr float kStickLookPixels = 14;
// Applied to the value after division: a raw 5000 is about 0.15 and reads as 0.
constexpr float kStickDeadZone = 0.18f;
constexpr float kTriggerPressed = 0.5f;
// the mouse as a finger on the touch controls: SDL's finger ids are the touch device's own
constexpr std::int64_t kMousePointer = -1;

// The raw axis goes down to -32768, slightly below -1 after the division, hence the clamp. Values
// past the dead zone are not rescaled, so the result steps from 0 straight to about 0.18.
float StickValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const float value = SDL_GameControllerGetAxis(controller, axis) / 32767.0f;
    if (std::abs(value) < kStickDeadZone) return 0;
    return std::clamp(value, -1.0f, 1.0f);
}

}  // namespace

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
    // SDL wants a null-terminated string, which a string_view does not promise.
    const std::string name(title);
    std::string glWhy = "not asked for";
    if (options.allowOpenGL) {
        // SDL reads these attributes when the window and its context are created, so they have to
        // be set before both.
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
                // Set only on success: until then the destructor leaves the video system running,
                // and the outline window below depends on that.
                opened->ownsSubsystems_ = true;
                // Touch controls can be asked for, and are also turned on when SDL reports a touch
                // device.
                opened->touchMode_ = options.touchControls || SDL_GetNumTouchDevices() > 0;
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
        // No GameWindow exists yet to do this in its destructor, so both subsystems are closed by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GameWindow> opened(new GameWindow(window, width, height));
    // Set before the renderer starts, so that a failure there destroys the window and closes the
    // subsystems with it.
    opened->ownsSubsystems_ = true;
    if (!opened->StartOutline(why, options.vsync)) return nullptr;
    opened->fallbackReason_ = "outline view: OpenGL 3.3 " + glWhy;
    Log::Info(opened->fallbackReason_);
    return opened;
}

GameWindow::GameWindow(SDL_Window* window, int width, int height)
    : window_(window), width_(width), height_(height), axisKeyHeld_(AxisKeys().size(), false) {
    // The held flags made above run parallel to AxisKeys(), one for each entry and under the same
    // index.
    touch_.Resize(width, height);
}

bool GameWindow::StartOpenGL(std::string& why, bool vsync) {
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        why = std::string("cannot be had: ") + SDL_GetError();
        return false;
    }
    // The swap interval and the renderer's set-up below both work on the current context, so it
    // has to be made current first.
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
    // Fonts go into the ImGui context just created, ahead of the two backends.
    fonts_.Load();
    ImGui_ImplSDL2_InitForOpenGL(window_, glContext_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Handed over last, because the destructor takes a set gl_ as the sign that ImGui and both its
    // backends need shutting down. On the early returns above none of them was started.
    gl_ = std::move(renderer);
    Log::Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool GameWindow::StartOutline(std::string& why, bool vsync) {
    renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // A second try with the software renderer, which is not asked for vertical sync.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        why = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Tears down in reverse order: ImGui and the renderer while the GL context still exists, then the
// context or SDL renderer, then the window they belong to, and the subsystems last.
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

// Apart from quitting, only the two display toggles react here, and no input reaches a world. The
// queue is emptied even after a quit event.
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

// True while something modal is up. Callers use it to stop movement and looking and to refuse new
// presses, while releases still pass.
bool GameWindow::HoldsPlayer(const World& world) const {
    const DeviceBridge* device = world.device();
    return settingsOpen_ || (device && device->ShowingDialog());
}

bool GameWindow::PumpEvents(World& world) {
    Input& input = world.input();
    // The preferences come with the world, so the settings are read on the first pump and not when
    // the window opens.
    if (!settingsLoaded_) {
        settings_ = WindowSettings::Load(world.prefs());
        settingsLoaded_ = true;
    }
    // Runs before the events, so they already meet the right grab state for the panels in the
    // layout.
    FollowPanels(world);
    // Several motions can arrive in one pump. They are summed here and written once as axes after
    // the loop.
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
            case SDL_KEYUP:
                // Key repeat is dropped, so holding a key queues a single press.
                if (!event.key.repeat)
                    OnKey(world, event.key.keysym.sym, event.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                // a finger's own events come as finger events
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                if (grabbed_) {
                    lookX += static_cast<float>(event.motion.xrel);
                    lookY += static_cast<float>(event.motion.yrel);
                } else if (!dragging_.empty()) {
                    // The slider is looked up by name at each motion, so a drag does nothing if
                    // its control has left the layout.
                    if (const Widget* slider = layout_.FindControl(dragging_))
                        OnControl(world, *slider, static_cast<float>(event.motion.x));
                } else if (mouseDown_ && touchMode_) {
                    touch_.Move(kMousePointer, {static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y)});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const bool left = event.button.button == SDL_BUTTON_LEFT;
                if (grabbed_) {
                    (left ? mouseFire_ : mouseAim_) = down;
                    // While grabbed, every button other than the left one counts as Aim.
                    input.QueueButton(left ? touch::kFire : touch::kAim, down);
                } else if (left && down) {
                    mouseDown_ = true;
                    OnPointerDown(world, kMousePointer, static_cast<float>(event.button.x),
                                  static_cast<float>(event.button.y));
                } else if (left) {
                    mouseDown_ = false;
                    // Letting go ends both possible uses of the press: a slider drag and a touch
                    // by the mouse's pointer.
                    dragging_.clear();
                    touch_.Release(kMousePointer, input);
                }
                break;
            }
            case SDL_FINGERDOWN:
                // From the first finger on, clicks in the OpenGL view no longer grab the mouse.
                touchMode_ = true;
                // SDL gives finger positions as fractions of the window: 0.25 across a width of
                // 1280 is pixel 320.
                OnPointerDown(world, static_cast<std::int64_t>(event.tfinger.fingerId),
                              event.tfinger.x * static_cast<float>(width_),
                              event.tfinger.y * static_cast<float>(height_));
                break;
            case SDL_FINGERMOTION:
                touch_.Move(static_cast<std::int64_t>(event.tfinger.fingerId),
                            {event.tfinger.x * static_cast<float>(width_),
                             event.tfinger.y * static_cast<float>(height_)});
                break;
            case SDL_FINGERUP:
                touch_.Release(static_cast<std::int64_t>(event.tfinger.fingerId), input);
                break;
            case SDL_MOUSEWHEEL:
                // Notches add up within a pump: three of them give 0.3.
                wheel += static_cast<float>(event.wheel.y) * 0.1f;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!controller_) {
                    // For this event `which` is a device index, the number that opening needs.
                    // While one controller is open, further ones are ignored.
                    controller_ = SDL_GameControllerOpen(event.cdevice.which);
                    if (controller_)
                        Log::Info("game controller: {}", SDL_GameControllerName(controller_));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Here `which` is an instance id, not an index, so it is compared with the open
                // controller's own id. Unplugging another device changes nothing.
                if (controller_ &&
                    event.cdevice.which ==
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))) {
                    SDL_GameControllerClose(controller_);
                    controller_ = nullptr;
                    // ReadController stops running without a controller, so a last stick position
                    // left here would keep the player walking.
                    controllerMove_ = Vec2{0.0f};
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Presses are refused while the player is held, but releases pass, so a button
                // held when a dialog came up can still be let go.
                if (!HoldsPlayer(world) || event.type == SDL_CONTROLLERBUTTONUP)
                    OnControllerButton(world, event.cbutton.button,
                                       event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default:
                break;
        }
    }
    if (controller_) ReadController(world, lookX, lookY);
    const Vec2 touchLook = touch_.TakeLook();
    lookX += touchLook.x;
    lookY += touchLook.y;
    UpdateMovementAxes(world);
    // Comes after UpdateMovementAxes so that these zeros replace the values it has just written.
    if (HoldsPlayer(world)) {
        // the player stands still behind a dialog, whatever keys he held when it came up
        lookX = lookY = 0;
        input.SetAxis(touch::kMoveX, 0);
        input.SetAxis(touch::kMoveY, 0);
    }
    // At a look scale of 1, 20 pixels of motion make a look of 2.
    const float look = kLookPerPixel * settings_.LookScale();
    input.SetAxis(touch::kLookX, lookX * look);
    // Screen y grows downwards, so without inversion the sign is flipped and moving up gives a
    // positive look.
    input.SetAxis(touch::kLookY, (settings_.invertLook ? lookY : -lookY) * look);
    input.SetAxis(touch::kScrollWheel, wheel);
    // Percentages become fractions, set again at each pump, so a moved volume slider takes effect
    // without waiting for the settings to be saved.
    world.audio().SetVolumes(settings_.soundVolume / 100.0f, settings_.musicVolume / 100.0f);
    if (!open) world.application().Quit();
    return open;
}

void GameWindow::OnKey(World& world, int key, bool down) {
    Input& input = world.input();
    if (DeviceBridge* device = world.device(); device && device->ShowingDialog()) {
        // the device's dialog has the keys: back (Escape) says no, Enter yes
        if (down && key == SDLK_ESCAPE) device->AnswerDialog(1);
        if (down && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) device->AnswerDialog(0);
        // A press stops here and never reaches the game. A release goes on to the bindings below.
        if (down) return;
    } else if (settingsOpen_) {
        if (down && key == SDLK_ESCAPE) {
            settingsOpen_ = false;
            // Changes made with the sliders are written to the preferences only when the settings
            // close.
            if (settingsChanged_) settings_.Save(world.prefs());
            settingsChanged_ = false;
        }
        if (down) return;
    }
    // releases always pass, so nothing stays held behind a dialog
    if (key == SDLK_TAB && down) {
        // The player asked for the pointer himself, so the pending regrab is dropped too;
        // otherwise FollowPanels would take the mouse back.
        SetGrabbed(false, &input);
        regrabAfterPanel_ = false;
    }
    if (key == SDLK_F3 && down) showFrameTime_ = !showFrameTime_;
    if (key == SDLK_F4 && down) sceneRenderer_.debugDrawing = !sceneRenderer_.debugDrawing;
    // The button and the axis are looked up separately, so one key may drive both.
    if (const KeyBinding* binding = FindKeyBinding(key)) input.QueueButton(binding->button, down);
    if (int axisKey = FindAxisKey(key); axisKey >= 0) axisKeyHeld_[axisKey] = down;
}

// A panel with buttons wants the pointer: the mouse is let go while one shows, and taken back
// when play returns; fingers on the touch controls are let go as the controls hide.
void GameWindow::FollowPanels(World& world) {
    // the radar's map stops play too: its Close radar wants the pointer
    const bool panel =
        layout_.HasPanelWithButtons() || HoldsPlayer(world) || layout_.FindControl("radar:map");
    // Acts once as a panel appears: on later pumps the mouse is no longer grabbed, and the flag
    // keeps the wish to take it back.
    if (panel && grabbed_) {
        SetGrabbed(false, &world.input());
        regrabAfterPanel_ = true;
    } else if (!panel && regrabAfterPanel_) {
        // The flag is cleared even when the mouse is not taken back, so a later change of camera
        // or touch mode does not grab it by surprise.
        regrabAfterPanel_ = false;
        if (subjects_.camera && !touchMode_) SetGrabbed(true);
    }
    if (!touchShown_) touch_.ReleaseAll(world.input());
}

void GameWindow::OnPointerDown(World& world, std::int64_t pointer, float x, float y) {
    if (!gl_) {
        // The outline view has no widgets or touch controls: only the mouse clicks there, and
        // fingers are ignored.
        if (pointer == kMousePointer) OnClick(static_cast<int>(x), static_cast<int>(y));
        return;
    }
    // Widgets are tried before HoldsPlayer is asked, because the buttons of dialogs and settings
    // have to work while the player is held.
    if (const Widget* widget = layout_.PressableAt(x, y)) {
        if (!widget->control.empty()) {
            OnControl(world, *widget, x);
        } else if (Button* button = widget->button.Get()) {
            ClickButton(*button);
        }
        // The press is used up even when the widget's button is gone, so it does not fall through
        // to the touch controls or a grab.
        return;
    }
    if (HoldsPlayer(world)) return;
    if (touchShown_) {
        // The pointer's id goes along, so later moves and releases can be matched to this press.
        touch_.Press(pointer, {x, y}, world.input());
        return;
    }
    if (pointer == kMousePointer && !touchMode_ && subjects_.camera &&
        !layout_.HasPanelWithButtons())
        SetGrabbed(true);
}

void GameWindow::OnControl(World& world, const Widget& widget, float x) {
    const std::string& control = widget.control;
    if (control.starts_with("dialog:")) {
        // The answer's number follows the seven characters of the prefix: "dialog:1" gives answer
        // 1.
        if (DeviceBridge* device = world.device())
            device->AnswerDialog(static_cast<std::size_t>(std::atoi(control.c_str() + 7)));
    } else if (control == "settings:open") {
        settingsOpen_ = true;
    } else if (control == "settings:close") {
        settingsOpen_ = false;
        if (settingsChanged_) settings_.Save(world.prefs());
        settingsChanged_ = false;
    } else if (control.starts_with("settings:")) {
        // Open and close share this prefix, so they have to be tested before it.
        if (ApplySettingsClick(widget, x, settings_)) settingsChanged_ = true;
        // A press on a slider also starts a drag, and PumpEvents sends later mouse motion back
        // here until the button is let go.
        if (widget.kind == Widget::Kind::Slider) dragging_ = control;
    }
}

void GameWindow::ReadController(World& world, float& lookX, float& lookY) {
    // SDL's stick axes grow downwards, so y is negated to make pushing up move forward.
    const Vec2 move{StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTX),
                    -StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTY)};
    controllerMove_ = move;
    // Added to what the mouse gave, in the same pixel units, so one look scale serves both. A
    // stick at full tilt adds 14.
    lookX += StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTX) * kStickLookPixels;
    lookY += StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTY) * kStickLookPixels;
    // the triggers are axes: they press Fire and Aim as they cross half way
    Input& input = world.input();
    const bool fire = StickValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
    const bool aim = StickValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
    // Only a change since the last pump is queued, so a trigger held down gives one press and,
    // later, one release.
    if (fire != triggerFire_) input.QueueButton(touch::kFire, fire);
    if (aim != triggerAim_) input.QueueButton(touch::kAim, aim);
    triggerFire_ = fire;
    triggerAim_ = aim;
}

void GameWindow::OnControllerButton(World& world, int button, bool down) {
    // A button with no binding is ignored.
    if (const ControllerBinding* binding = FindControllerBinding(button))
        world.input().QueueButton(binding->touchButton, down);
}

void GameWindow::UpdateMovementAxes(World& world) const {
    const Vec2 stick = touch_.Stick();
    // Controller, touch stick and keys are added and clamped at the end: opposite keys cancel to
    // 0, and a key with a stick at 0.5 gives 1.5, cut to 1.
    float horizontal = controllerMove_.x + stick.x, vertical = controllerMove_.y + stick.y;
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
    // The first target that contains the point takes the click, even if its button no longer
    // exists.
    for (const ClickTarget& target : frame_.targets) {
        if (!target.rect.Contains(x, y)) continue;
        if (Button* button = target.button.Get()) ClickButton(*button);
        return;
    }
    // Only the left three fifths of the window grab the mouse: with a width of 1280, clicks left
    // of x = 768.
    if (x < width_ * 3 / 5) SetGrabbed(true);
}

void GameWindow::ClickButton(Button& button) {
    // The listener is told first, before the click's own effects can change the button or the
    // screen.
    if (clickListener_) clickListener_(button);
    button.Click();
}

void GameWindow::SetGrabbed(bool grabbed, Input* input) {
    // Leaving early when nothing changes keeps repeated calls from queueing releases twice.
    if (grabbed_ == grabbed) return;
    grabbed_ = grabbed;
    // what the grabbed mouse held is let go with it
    if (!grabbed && input) {
        // Only buttons the mouse itself pressed are released. Without this, Fire would stay down,
        // since the real release arrives after the grab has ended.
        if (mouseFire_) input->QueueButton(touch::kFire, false);
        if (mouseAim_) input->QueueButton(touch::kAim, false);
    }
    if (!grabbed) mouseFire_ = mouseAim_ = false;
    if (SDL_SetRelativeMouseMode(grabbed ? SDL_TRUE : SDL_FALSE) != 0 && grabbed)
        Log::Info("the mouse cannot be grabbed: {}", SDL_GetError());
}

}  // namespace fps

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/autoplay/bot_senses.h"
#include "game/autoplay/bot_skill.h"
#include "game/autoplay/bot_steering.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/reflect/type_info.h"

namespace fps {

class MouseLook;
class MoveTrigger;
class PlayerWalker;
class PlayerWeaponSet;
class Weapon;

/// What the bot is about, for scripts, the progress lines and the window.
enum class BotMode { Start, Explore, Hunt, Hold, Fight, Cover, Heal, Supply, Command, Done };

template <>
struct EnumNames<BotMode> {
    static constexpr std::array<std::string_view, 10> names = {
        "start", "explore", "hunt", "hold", "fight", "cover", "heal", "supply", "command", "done"};
};

const char* BotModeName(BotMode mode);

/// Plays a level the way a person does, put on the player's object. It acts only through the
/// touch-input kit's axes and buttons (move, look, fire, reload, next weapon, jump, crouch, use),
/// and knows only what a player can: the HUD's texts (hit points, enemies left, ammunition), the
/// view (what the screen's frustum shows with no wall or cover in between), the corner radar,
/// and the weapon in its hands. It finds the nearest enemy it knows of, walks there over the
/// navigation mesh, aims with the look axes, fires (never with a friend under the sights),
/// reloads as soon as the magazine is dry, falls back on its best melee weapon when the gun is
/// out of ammunition, takes cover when hurt (crouching behind what is too low to stand behind),
/// holds back rather than walk hurt towards an enemy it cannot see, fetches a health pack it has
/// seen and an ammunition box it has seen when its guns run low, and tells each friend it sees
/// to follow it (the use button, aimed at the friend).
///
/// Decisions run every `thinkInterval` seconds of game time (auto_player.cpp); the look and
/// move axes are set in LateUpdate, so the kit reads them in the next frame, as it would a
/// person's touch (auto_player_hands.cpp). Fighting, cover and walking have files of their own.
class AutoPlayer final : public Component {
public:
    AutoPlayer();

    // how well it plays: set together by a skill profile (ApplySkill)
    float reactionTime = 0.35f;    ///< seconds from first sight of an enemy to its first shot
    float aimErrorDegrees = 2.5f;  ///< widest miss of a fresh aim, degrees; narrows as it holds
    float trackingLag = 0.1f;      ///< seconds the aim trails a moving body by, >= 0
    float turnSpeed = 270;         ///< degrees per second the view turns at most, > 0
    float coverHitPoints = 45;     ///< below this it fights from cover
    float coverSeconds = 3;        ///< seconds it keeps to cover after the last hit it took
    bool crouchesInCover = true;   ///< uses cover that hides only a crouching body
    bool sprints = true;           ///< runs on long walks
    // how it decides
    float thinkInterval = 0.1f;  ///< seconds of game time between decisions, > 0
    float engageRange = 60;      ///< metres: a gun is fired at enemies this near
    float healHitPoints = 70;    ///< below this it fetches a health pack it knows of
    float commandRange = 25;     ///< metres: a friend in sight this near is told to follow
    /// enters the level's move triggers in their order, each once the friend they lead stands
    /// at the post the last one sent it to
    bool walksWithEscort = true;
    // how far it sees: the screen's frustum, as the window shows the game
    float verticalFov = 60;           ///< degrees, top to bottom of the screen
    float aspect = 1280.0f / 720.0f;  ///< the screen's width over its height
    float sightRange = 150;           ///< metres
    float radarRange = 30;            ///< metres
    float memorySeconds = 30;         ///< a sighting not renewed for this long is forgotten

    // what it reads; found at start when left empty
    Ref<Text> healthText;            ///< the HUD's hit points
    Ref<Text> enemyLeftText;         ///< the HUD's enemy count
    Ref<Text> ammoText;              ///< the HUD's "MAGAZINE/RESERVE"
    Ref<PlayerWeaponSet> weaponSet;  ///< shows the weapon in hand
    Ref<MouseLook> mouseLook;        ///< the look sensitivity set for the player
    Ref<PlayerWalker> walker;        ///< the body's eye heights

    // what it is doing, for scripts and the window
    BotMode mode = BotMode::Start;
    Ref<GameObject> target;  ///< the enemy it goes for; none when it knows of none

    static void Describe(Builder<AutoPlayer>& type);

    void ApplySkill(BotSkill skill);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    const BotSenses& senses() const { return senses_; }

private:
    // deciding (auto_player.cpp)
    Routine ThinkLoop();
    void Think();
    void Fetch(BotMode why, Vec3 where, const KnownEnemy* enemy, const Weapon* held,
               const ViewPose& view);
    void ReadView(ViewPose& view) const;
    SenseLimits Limits() const;
    float StandingEyeHeight() const;
    float CrouchEyeHeight() const;
    // fighting (auto_player_fight.cpp)
    void ChooseWeapon(const HudReading& hud, const Weapon* held);
    void ReloadWhenDry(const HudReading& hud, const Weapon* held);
    bool RunningLow(const HudReading& hud, const Weapon* held) const;
    bool AimAndFire(const KnownEnemy& enemy, const Weapon* held, const ViewPose& view);
    void AimAtBody(const Ref<GameObject>& body, Vec3 feet, float distance);
    void CommandFriends(const ViewPose& view);
    bool WasToldToFollow(const GameObject& friendBody) const;
    // cover (auto_player_cover.cpp)
    bool TakeCover(const Weapon* held);
    bool FindCover();
    bool HiddenFromKnownEnemies(Vec3 head);
    void KeepStance(const ViewPose& view);
    // walking (auto_player_walking.cpp)
    void Hunt(Vec3 destination);
    void Explore();
    void WalkTo(Vec3 destination);
    void Stop();
    void CheckStuck();
    // the escort (auto_player_escort.cpp)
    void LearnEscort();
    /// Walks to the next link of the escort, or waits for the friend to get ahead; false when
    /// there is no escort left to walk or `enemy`, the nearest it knows of, is to be dealt
    /// with first.
    bool WalkWithEscort(const KnownEnemy* enemy);
    // hands on the controls (auto_player_hands.cpp)
    void Press(std::string_view button);
    void Hold(std::string_view button, bool down);
    void FollowTrackedBody(const ViewPose& view, float dt);
    GameObject* UnderCrosshair(const ViewPose& view) const;

    BotSenses senses_;
    // the bot's own dice: draws from the game's generator would make the game depend on the
    // bot, and a recording of its game, played back without it, would go its own way
    Random random_;
    // where to look and go, set by Think, followed every frame
    bool hasAimPoint_ = false;
    Vec3 aimPoint_{0.0f};
    ViewAngles aimOffset_;
    Ref<GameObject> aimedAt_;
    float steadiness_ = 1;  // share of the aim error left, (0, 1]
    bool wantFire_ = false;
    bool wantUse_ = false;     // press use once the sights are on `aimedAt_`, a friend
    bool tracking_ = false;    // the aim point follows `aimedAt_` while it stays in sight
    float fireTolerance_ = 1;  // degrees
    std::vector<Vec3> path_;
    std::size_t pathCorner_ = 0;
    Vec3 destination_{0.0f};
    bool walking_ = false;
    // memory between decisions
    double startTime_ = 0;  // game time of its first frame
    int lastHitPoints_ = -1;
    double lastHurtTime_ = -100;
    bool inCover_ = false;
    double coverSince_ = -100;    // game time it took to the present cover
    double noCoverUntil_ = -100;  // a cover that failed: no cover until then
    Vec3 coverSpot_{0.0f};
    bool coverCrouch_ = false;  // the spot hides only a crouching body
    bool wantCrouch_ = false;
    double crouchPressTime_ = -100;
    double nextPathTime_ = 0;
    double exploreUntil_ = -1;
    float scanDegrees_ = 0;  // of the look round, so far
    Vec3 stuckCheckPosition_{0.0f};
    double stuckCheckTime_ = 0;
    double sidestepUntil_ = -1;
    float sidestep_ = 0;
    std::vector<Ref<GameObject>> toldToFollow_;  // friends it pressed use on
    // the level's move triggers in the order they are walked: where each stands, where it
    // sends its friend, the friend, and the trigger (whether it has fired, as the friend's run
    // shows)
    struct EscortLink {
        Vec3 place{0.0f};
        Vec3 post{0.0f};
        Ref<GameObject> led;
        Ref<MoveTrigger> trigger;
    };
    std::vector<EscortLink> escort_;
    // what the chains are found from, kept with their room so that learning them allocates
    // nothing
    std::vector<MoveTrigger*> triggersFound_;
    std::vector<MoveTrigger*> chainFirsts_;
    std::size_t escortNext_ = 0;     // the link it walks to next
    float escortBestDistance_ = -1;  // the friend's nearest to its post so far; -1 not yet
    double escortProgressTime_ = 0;  // when the friend last got nearer its post
    // buttons held down, and those pressed for one frame
    std::vector<std::string> held_;
    std::vector<std::string> releaseNextFrame_;
    // the axes it moves every frame, by their places in the input they were found in
    struct Axes {
        Input::AxisId lookX, lookY, moveX, moveY;
    };
    Axes axes_;
    const Input* axesOf_ = nullptr;
};

}  // namespace fps

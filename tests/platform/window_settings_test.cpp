/*
 * Checks the window settings from two sides: Save and Load through an in-memory preference store,
 * then edits made by clicking the widgets that AddSettingsPanel puts into a layout. The first test
 * writes good values, reads them back, then overwrites them with bad ones and loads again under a
 * log capture. The second passes widgets found by id to ApplySettingsClick and builds the panel
 * again, because its texts show the values held when it was built.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/window/screen_layout.h"
#include "platform/window/screen_overlays.h"
#include "platform/window/window_settings.h"

namespace fps {
namespace {

TEST(WindowSettings, StoredValuesComeBackAndBadOnesAreBroughtIntoRangeWithALine) {
    auto prefs = Preferences::InMemory();
    EXPECT_EQ(WindowSettings::Load(*prefs).lookSensitivity, 100) << "missing keys: defaults";
    WindowSettings chosen;
    chosen.lookSensitivity = 250;
    chosen.invertLook = true;
    chosen.soundVolume = 40;
    chosen.musicVolume = 0;
    chosen.Save(*prefs);
    const WindowSettings read = WindowSettings::Load(*prefs);
    EXPECT_EQ(read.lookSensitivity, 250);
    EXPECT_TRUE(read.invertLook);
    EXPECT_EQ(read.soundVolume, 40);
    EXPECT_EQ(read.musicVolume, 0);
    EXPECT_FALSE(prefs->HasKey("SoundOn")) << "the game's own switches are left alone";

    // Capturing starts after the round trip above, so the three lines counted below belong to the
    // bad values.
    CaptureLogSink log;
    ScopedLogSink capture(&log);
    // Three kinds of bad value: 5000 is held to the top of the range, a word falls back to the
    // default of 100, and -3 is raised to 0.
    prefs->SetInt(WindowSettings::kLookSensitivityKey, 5000);
    prefs->SetString(WindowSettings::kSoundVolumeKey, "loud");
    prefs->SetInt(WindowSettings::kMusicVolumeKey, -3);
    const WindowSettings mended = WindowSettings::Load(*prefs);
    EXPECT_EQ(mended.lookSensitivity, WindowSettings::kMostSensitivity);
    EXPECT_EQ(mended.soundVolume, 100) << "a word where a number belongs: the default";
    EXPECT_EQ(mended.musicVolume, 0);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].text.find("Window.LookSensitivity = 5000"), std::string::npos)
        << log.Lines()[0].text;
}

TEST(WindowSettings, ThePanelsSlidersSetWhereTheyAreClickedAndTheSwitchFlips) {
    WindowSettings settings;
    ScreenLayout layout;
    AddSettingsPanel(settings, 1280, 720, layout);
    const Widget* look = layout.FindControl("settings:look");
    const Widget* sound = layout.FindControl("settings:sound");
    const Widget* invert = layout.FindControl("settings:invert");
    ASSERT_TRUE(look && sound && invert && layout.FindControl("settings:close"));
    // A quarter of the way along a slider for 0 to 100 gives 25, and the result tells whether the
    // setting changed.
    EXPECT_TRUE(ApplySettingsClick(*sound, sound->rect.x + sound->rect.w * 0.25f, settings));
    EXPECT_EQ(settings.soundVolume, 25);
    EXPECT_FALSE(ApplySettingsClick(*sound, sound->rect.x + sound->rect.w * 0.25f, settings))
        << "the same place changes nothing";
    ApplySettingsClick(*look, look->rect.x - 50, settings);
    EXPECT_EQ(settings.lookSensitivity, WindowSettings::kLeastSensitivity) << "held to its end";
    ApplySettingsClick(*invert, 0, settings);
    EXPECT_TRUE(settings.invertLook);
    // The old widgets are dropped first, so the lookups below can meet no text from the first
    // build.
    layout.widgets.clear();
    AddSettingsPanel(settings, 1280, 720, layout);
    EXPECT_EQ(layout.Find("settings/invert")->text, "On");
    EXPECT_EQ(layout.Find("settings/sound/label")->text, "Sound volume 25%");
}

}  // namespace
}  // namespace fps

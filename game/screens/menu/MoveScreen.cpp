/*
 * Plays one film over a backdrop, with a separately loaded soundtrack and timed subtitles, then
 * hands over to the next screen. Load reads the subtitles before it starts film and sound; from
 * then on the clock summed up in Update is the measure that both soundtrack and subtitles are held
 * against. Input only raises a flag, and Update turns that flag or the film's end into a single
 * switch through Leave. Unload gives back the engine objects and the music volume, and the
 * destructor runs it too.
 */
#include "game/screens/menu/MoveScreen.h"

#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "game/ui/SkipHint.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/XmlText.h"
#include "kiln/src/sound/Sound.h"
#include "kiln/src/sound/SoundManager.h"

namespace {

constexpr float kFramesPerSecond = 25.0f;
// How far the soundtrack may run ahead of the picture, in seconds.
constexpr float kSoundtrackLead = 0.2f;
constexpr const char* kNoSubtitles = "FAILED: can't find any <subtitle>\n";

struct MovieMode {
    const char* subtitleGroup;
    const char* wideVideo;    // wide and 16:10 windows
    const char* narrowVideo;  // every other window
    const char* soundtrackFile;
    const char* soundtrackName;
    float soundtrackVolume;
};

// Mode 0 picks the first row and every other value the second, so no mode can index past the
// table. Modes 1 and 2 thus share one film and differ only in the screen Leave opens.
const MovieMode& movieMode(int mode) {
    static const MovieMode kModes[] = {
        {"intro", "screens\\move\\gls4_1st_trailer_720p_low.mkv", "screens\\move\\gls4_1st_trailer_480p_low.mkv",
         "store\\music\\GLS_Main_v10_m2.ogg", "move_sound_1", 1.0f},
        {"outro", "screens\\move\\gls4_2nd_trailer_720p_low.mkv", "screens\\move\\gls4_2nd_trailer_480p_low.mkv",
         "screens\\move\\Outro_Animatic_1.4_2.ogg", "move_sound_2", 1.5f},
    };
    return kModes[mode == 0 ? 0 : 1];
}

// Hours, minutes, seconds and milliseconds of a subtitle time; what a time
// text leaves out keeps the value read before.
struct TimeParts {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;

    // sscanf writes only the numbers it manages to read, so the members carry over from one call
    // to the next. After "0:01:05,250" (65.25) the text "0:01:08" leaves the 250 milliseconds
    // standing and gives 68.25.
    float read(const char* text) {
        std::sscanf(text, "%d:%d:%d,%d", &hours, &minutes, &seconds, &milliseconds);
        return static_cast<float>(hours * 3600.0 + minutes * 60.0 + seconds + milliseconds * 0.001);
    }
};

void readSubtitle(const TiXmlElement& element, SubtitleTable& table) {
    const char* start = element.Attribute("start");
    const char* end = element.Attribute("end");
    const char* text = element.Attribute("text");
    if (!start || !end || !text) {
        KILN_WARNING("MoveScreen: a subtitle lacks its \"start\", \"end\" or \"text\" and is left out\n");
        return;
    }
    TimeParts time;
    Subtitle subtitle;
    subtitle.start = time.read(start);
    subtitle.end = time.read(end);
    subtitle.text = localeText(text);
    table.emplace(subtitle.start, std::move(subtitle));
}

void setMusicVolume(float volume) {
    if (!kiln::DeviceManager::exists()) return;
    if (kiln::SoundManager* manager = kiln::DeviceManager::getInstance().getSoundManager())
        manager->setMusicVolume(volume);
}

}  // namespace

// ---- The pure parts.

SubtitleTable readSubtitles(std::string_view document, int mode) {
    TiXmlDocument xml;
    if (!kiln::parseXmlText(xml, document)) return {};
    const TiXmlElement* root = xml.FirstChildElement("document");
    if (!root) return {};
    const TiXmlElement* group = root->FirstChildElement("subtitles");
    if (!group) {
        std::printf("%s", kNoSubtitles);
        return {};
    }
    const std::string movie = movieMode(mode).subtitleGroup;
    SubtitleTable table;
    // Only the first group is looked up by name; the step takes the next sibling element of
    // whatever name, and its movie attribute decides.
    for (; group; group = group->NextSiblingElement()) {
        const char* groupMovie = group->Attribute("movie");
        if (!groupMovie || movie != groupMovie) continue;
        const TiXmlElement* item = group->FirstChildElement("subtitle");
        if (!item) {
            std::printf("%s", kNoSubtitles);
            break;
        }
        for (; item; item = item->NextSiblingElement()) readSubtitle(*item, table);
    }
    return table;
}

// Both ends are exclusive: with start 2 and end 4, clock 2.0 and 4.0 give kNone, 2.1 gives kShow
// unless a label is up, and 4.1 gives kFinish. A subtitle the clock has jumped over gives kFinish
// without having been shown.
SubtitleAction subtitleAction(const Subtitle& next, float clock, bool labelShown) {
    if (next.start < clock && clock < next.end) return labelShown ? SubtitleAction::kNone : SubtitleAction::kShow;
    return clock > next.end ? SubtitleAction::kFinish : SubtitleAction::kNone;
}

// With clock at 10, a position of 10.3 pauses, 10.1 changes nothing and 9.9 resumes. The gap
// between the two limits keeps the sound from flipping between pause and resume on every frame.
SoundtrackAction soundtrackAction(float clock, float position) {
    if (clock < position - kSoundtrackLead) return SoundtrackAction::kPause;
    return position <= clock ? SoundtrackAction::kResume : SoundtrackAction::kNone;
}

void preScaleMatrix(kiln::Matrix4& m, float s) {
    kiln::Matrix4 scale = kiln::Matrix4::identity();
    scale.m[0] = scale.m[5] = scale.m[10] = s;
    kiln::premultiplyMatrix(m, scale);
}

std::string MoveScreen::VideoFile(int mode) {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const MovieMode& movie = movieMode(mode);
    return device.isAspectWide() || device.isAspect16x10() ? movie.wideVideo : movie.narrowVideo;
}

float MoveScreen::VideoScale() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // The factor for a window that matches none of the shapes below, where the first match wins.
    // At a layout scale of 0.5 a wide window gets 0.75 and an unmatched one 1.5.
    float shape = 3.0f;
    if (device.isAspectWide())
        shape = 1.5f;
    else if (device.isAspect16x10())
        shape = 1.7143f;
    else if (device.isAspect5x4())
        shape = 3.2001f;
    return device.getScaleX() * shape;
}

// ---- Life.

MoveScreen::MoveScreen(int modeValue) : mode(modeValue) {
    opaque = true;
}

MoveScreen::~MoveScreen() {
    Unload();
}

void MoveScreen::Load() {
    setMusicVolume(CPlayerProfile::getInstance().sound_volume);
    LoadSubtitles();
    backdrop = makeDimRect(0xFF000000u);
    skipHint = makeSkipHint();
    video = new kiln::WebMVideo();  // reference-counted, see the header
    video->setUnscaled(true);
    for (const char* name : {"sfx_click", "music_main_menu"})
        if (kiln::Sound* sound = guiInterfaceSound(name)) sound->stop();
    StartFilm();
}

void MoveScreen::LoadSubtitles() {
    std::string text;
    subtitles = readDocument("subtitles", text) ? readSubtitles(text, mode) : SubtitleTable{};
    // Taken anew after the assignment, since an iterator into the table's former contents can't be
    // used with the new ones.
    nextSubtitle = subtitles.begin();
}

void MoveScreen::StartFilm() {
    const MovieMode& movie = movieMode(mode);
    soundtrackName = movie.soundtrackName;
    soundtrackVolume = movie.soundtrackVolume;
    static_cast<void>(sounds.LoadSound(movie.soundtrackFile, movie.soundtrackName));
    {
        // The decoder threads work on the same video, so streams, loop, start and frame rate are
        // set under one hold of its lock.
        std::lock_guard<std::recursive_mutex> hold(video->videoLock());
        video->setStreams(VideoFile(mode), "");
        video->loop = 0;
        video->play();
        video->framesPerSecond = kFramesPerSecond;
    }
    if (kiln::Sound* soundtrack = Soundtrack()) {
        soundtrack->play();
        soundtrack->setVolume(soundtrackVolume);
    }
}

void MoveScreen::Unload() {
    skipHint.reset();
    DeleteSubtitleLabel();
    for (kiln::GraphicObject* object :
         {static_cast<kiln::GraphicObject*>(backdrop), static_cast<kiln::GraphicObject*>(video)})
        if (object) object->release();
    // Only a call that still held something restores the volume, so this test must come before the
    // pointers are cleared. A second Unload, such as the destructor's after an earlier one, then
    // leaves the music volume alone.
    if (backdrop || video) setMusicVolume(CPlayerProfile::getInstance().music_volume);
    backdrop = nullptr;
    video = nullptr;
}

kiln::Sound* MoveScreen::Soundtrack() const {
    return soundtrackName.empty() ? nullptr : sounds.get(soundtrackName);
}

void MoveScreen::AppPause() {
    if (kiln::Sound* soundtrack = Soundtrack()) soundtrack->pause();
}

void MoveScreen::AppResume() {
    if (kiln::Sound* soundtrack = Soundtrack()) soundtrack->resume();
}

// ---- Frame.

void MoveScreen::Update(float dt) {
    // An inactive screen's clock stands still, and after Leave nothing more is advanced, so a
    // second switch can't be asked for.
    if (!active || leaving) return;
    clock += dt;
    if (skipRequested || (video && video->hasEnded())) {
        Leave();
        return;
    }
    AdvanceVideo(dt);
    KeepSoundtrackInStep();
    UpdateSubtitles();
}

void MoveScreen::AdvanceVideo(float dt) {
    if (!video) return;
    std::lock_guard<std::recursive_mutex> hold(video->videoLock());
    if (video->playing) video->advance(dt);
}

void MoveScreen::KeepSoundtrackInStep() {
    kiln::Sound* soundtrack = Soundtrack();
    if (!soundtrack) return;
    switch (soundtrackAction(clock, soundtrack->getPlayedTime())) {
        case SoundtrackAction::kPause:
            soundtrack->pause();
            break;
        case SoundtrackAction::kResume:
            soundtrack->resume();
            break;
        case SoundtrackAction::kNone:
            break;
    }
}

// Takes at most one step per frame, for one subtitle at a time. A later subtitle waits until the
// clock has passed the end of the current one, even if their times overlap.
void MoveScreen::UpdateSubtitles() {
    if (nextSubtitle == subtitles.end()) return;
    switch (subtitleAction(nextSubtitle->second, clock, subtitleLabel != nullptr)) {
        case SubtitleAction::kShow:
            ShowSubtitle(nextSubtitle->second);
            break;
        case SubtitleAction::kFinish:
            // The label must go along with the step to the next entry: while one is up,
            // subtitleAction doesn't answer kShow for the next subtitle.
            DeleteSubtitleLabel();
            ++nextSubtitle;
            break;
        case SubtitleAction::kNone:
            break;
    }
}

void MoveScreen::ShowSubtitle(const Subtitle& subtitle) {
    subtitleLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.85f, 0.5f, 0.5f));
    subtitleLabel->SetFont("info_font");
    subtitleLabel->SetText(subtitle.text);
    subtitleLabel->SetSize(layoutWidth(1500), layoutHeight(200));
}

void MoveScreen::DeleteSubtitleLabel() {
    subtitleLabel.reset();
}

// Only notes the wish; the switch itself waits for Update, so no screen is replaced from inside
// event handling.
void MoveScreen::HandleEvent(const InputEvent& event) {
    if (event.type == kInputButtonDown || event.type == kInputKeyDown) skipRequested = true;
}

void MoveScreen::Leave() {
    leaving = true;
    std::unique_ptr<BaseScreen> next;
    float fadeSpeed = 1.0f;
    if (mode == 0) {
        next = std::make_unique<MainScreen>(false);
    } else if (mode == 1) {
        next = std::make_unique<CreditsScreen>(1);
        fadeSpeed = 0.25f;
    } else if (std::unique_ptr<BaseScreen> map = openScreenRoute(ScreenRoute::StoryMap)) {
        next = std::move(map);
    } else {
        KILN_WARNING("MoveScreen: no story map screen; back to the main menu\n");
        next = std::make_unique<MainScreen>(false);
    }
    switchScreen(std::move(next), true, true, fadeSpeed);
}

void MoveScreen::Draw() {
    kiln::Renderer* renderer = beginPopupDraw(1000.0f);
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const kiln::Matrix4 centre =
        windowCentreMatrix(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()));
    if (backdrop) backdrop->drawNow(centre);
    if (video) {
        // A copy, so the backdrop's matrix stays unscaled. The scale acts before the centring, so
        // the centring offset isn't multiplied by it.
        kiln::Matrix4 placement = centre;
        preScaleMatrix(placement, VideoScale());
        video->enqueue(placement);
    }
    // Backdrop and film are drawn out before the depth is cleared, so that the hint and subtitle
    // queued afterwards can't be hidden by depth the film left.
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();
    if (skipHint) {
        skipHint->SetColor(skipHintColor(clock));
        skipHint->Draw();
    }
    if (subtitleLabel) subtitleLabel->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    // Holds each frame to at least 10 ms on the main thread, which keeps the screen below 100
    // frames a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

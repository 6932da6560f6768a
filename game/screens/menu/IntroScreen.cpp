/*
 * Plays the splash pages that open a run and then hands over to a loading screen. Load gathers the
 * pages, first from "splash.ini" and then from the resource list, into one vector whose front is
 * the page on show. Update advances a four-segment timeline; when it ends, NextPage drops the
 * front page or Leave switches screens. Draw passes the timeline and the colours of the first two
 * pages to introFrame, which answers with a list of layers to paint in order. Pages with a texture
 * are released here, the others through the resource manager.
 */
#include "game/screens/menu/IntroScreen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/ResourceData.h"
#include "kiln/src/resource/ResourceManager.h"
#include "platform/win32/VirtualKeys.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kListedPageColour = 0xFFFFFFu;
// The clock's speed while the player hurries the intro.
constexpr float kSkipSpeed = 5.0f;
// The fades of a page after the first: it has faded in during the cross-fade.
constexpr float kFollowingFade = 1.0f;

// The field of `value` up to the next ';' from `from`, which moves past it.
std::string_view nextField(std::string_view value, size_t& from) {
    // After the last field `from` is one past the end, so a further call gives an empty field
    // instead of letting substr throw.
    if (from > value.size()) return {};
    const size_t end = std::min(value.find(';', from), value.size());
    const std::string_view field = value.substr(from, end - from);
    from = end + 1;
    return field;
}

// The leading decimal number of a field (0 when it does not begin with one).
float leadingNumber(std::string_view field) {
    const std::string text(field);
    return std::strtof(text.c_str(), nullptr);
}

std::optional<SplashLine> parseSplashLine(std::string_view line) {
    const size_t equals = line.find('=');
    if (!line.empty() && line.front() == '#') return std::nullopt;
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(equals + 1);
    // The value also stops at a second '='. From "a=3;1;logo.png" and its carriage return come
    // show 3, fade 1 and the image "logo.png".
    value = value.substr(0, value.find('='));
    size_t from = 0;
    const std::string_view show = nextField(value, from);
    const std::string_view fade = nextField(value, from);
    std::string_view image = nextField(value, from);
    if (show.empty() || fade.empty() || image.empty()) return std::nullopt;
    image.remove_suffix(1);
    // A field of one character passes the test above and is empty only now, hence the second test.
    if (image.empty()) return std::nullopt;
    return SplashLine{leadingNumber(show), leadingNumber(fade), std::string(image)};
}

std::string numberedId(const char* stem, int i) {
    char id[64];
    std::snprintf(id, sizeof id, "%s%d", stem, i);
    return id;
}

int listedPageCount() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    return resources.hasValue("IntroPageCount") ? resources.getInt("IntroPageCount") : 0;
}

// Draws a rectangle or a picture at once in that colour (nothing when there is none).
template <typename Object>
void drawTinted(Object* object, uint32_t argb, const kiln::Matrix4& at) {
    if (!object) return;
    object->setColor(argb);
    object->drawNow(at);
}

}  // namespace

std::vector<SplashLine> parseSplashLines(std::string_view text) {
    std::vector<SplashLine> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        if (std::optional<SplashLine> line = parseSplashLine(text.substr(0, end))) lines.push_back(*line);
        // A last line without a line feed has `end` equal to the size; the clamp keeps
        // remove_prefix within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::vector<IntroDraw> introFrame(const kiln::CSegmentTimeline& timeline, std::optional<uint32_t> pageColour,
                                  std::optional<uint32_t> nextColour) {
    if (!pageColour) return {{IntroLayer::Base, kOpaqueBlack}};
    const uint32_t page = *pageColour;
    const uint32_t opaquePage = withAlpha(1.0f, page);
    const uint32_t white = 0xFFFFFFu;
    switch (timeline.index) {
        case 0:
            return {{IntroLayer::Base, kOpaqueBlack},
                    {IntroLayer::Cover, withAlpha(timeline.GetSegmentProgress(0, kiln::kCurveLinearRise), page)}};
        // The picture is at full strength from here on; it appears because the page-coloured cover
        // fades off it.
        case 1:
            return {{IntroLayer::Base, opaquePage},
                    {IntroLayer::Picture, withAlpha(1.0f, white)},
                    {IntroLayer::Cover, withAlpha(timeline.GetSegmentProgress(1, kiln::kCurveLinearFall), page)}};
        case 2:
            return {{IntroLayer::Base, opaquePage}, {IntroLayer::Picture, withAlpha(1.0f, white)}};
        default:
            break;
    }
    const float rise = timeline.GetSegmentProgress(3, kiln::kCurveLinearRise);
    if (!nextColour)
        return {{IntroLayer::Base, opaquePage},
                {IntroLayer::Picture, withAlpha(1.0f, white)},
                {IntroLayer::Cover, withAlpha(rise, 0)}};
    // Base comes twice, the second time over the old picture, which works because drawTinted draws
    // at once. Halfway through, the old picture, the next colour and the next picture all have
    // alpha 0.5. At the end the next page stands complete, and NextPage goes on from there.
    return {{IntroLayer::Base, opaquePage},
            {IntroLayer::Picture, withAlpha(timeline.GetSegmentProgress(3, kiln::kCurveLinearFall), white)},
            {IntroLayer::Base, withAlpha(rise, *nextColour)},
            {IntroLayer::NextPicture, withAlpha(rise, white)}};
}

std::function<bool()>& shiftHeldQuery() {
    // The reference is to one static function object, so an answer assigned through it holds for
    // every later call.
    static std::function<bool()> query = [] { return win32::isKeyDown(win32::VK_SHIFT); };
    return query;
}

int introLoadingMode(const BaseScreen* target, bool strictMemory) {
    if (target && screenClassName(*target) == "class DebugStartScreen") return kLoadingDeveloper;
    return strictMemory ? kLoadingFirstStrict : kLoadingFirstRelaxed;
}

IntroScreen::IntroScreen(std::unique_ptr<BaseScreen> target) : target(std::move(target)) {
    opaque = true;
}

IntroScreen::~IntroScreen() = default;

void IntroScreen::CreateRects() {
    baseRect = makeDimRect(kOpaqueBlack);
    coverRect = makeDimRect(kOpaqueBlack);
}

void IntroScreen::ReleaseRects() {
    // The pointers are cleared after the release, so Reload and Unload can call this whatever came
    // before.
    for (kiln::ColorRect** rect : {&baseRect, &coverRect}) {
        if (*rect) (*rect)->release();
        *rect = nullptr;
    }
}

void IntroScreen::ReadSplashPages() {
    std::unique_ptr<kiln::ResourceData> file = kiln::ContentManager::getInstance().openResource("splash.ini");
    if (!file || !file->data()) return;
    // The view points into the file's bytes, so `file` must outlive the parsing; the parsed lines
    // keep their own copies of the names.
    const std::string_view text(reinterpret_cast<const char*>(file->data()), static_cast<size_t>(file->size()));
    for (const SplashLine& line : parseSplashLines(text)) {
        kiln::Texture* texture = kiln::loadTexture(line.image, true);
        if (!texture) continue;
        const auto width = static_cast<float>(texture->getWidth());
        const auto height = static_cast<float>(texture->getHeight());
        kiln::Picture* picture = kiln::Picture::PictureFromTexture(texture, 0, 0, 1, 1, width, height, 0);
        // IntroPage takes the fade before the show, the reverse of their order in the line.
        pages.push_back({0, texture, picture, line.fadeDuration, line.showDuration});
    }
}

void IntroScreen::ReadListedPages() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    const int count = listedPageCount();
    for (int i = 1; i <= count; ++i) {
        const std::string id = kiln::wideToUtf8(resources.getString(numberedId("IntroPage", i)));
        kiln::Picture* picture = pictureResource(id.c_str());
        if (!picture) {
            KILN_WARNING("IntroScreen: intro page %d names no picture ('%s'): it is left out\n", i, id.c_str());
            continue;
        }
        picture->invalidate();
        // The null texture marks a picture that stays with the resource manager: ReleasePage
        // leaves it alone and Unload asks the manager to drop it.
        pages.push_back({kListedPageColour, nullptr, picture, resources.getFloat(numberedId("IntroFadeDuration", i)),
                         resources.getFloat(numberedId("IntroShowDuration", i))});
    }
}

void IntroScreen::StartFirstPage() {
    pageTimeline.Clear();
    if (pages.empty()) return;
    const IntroPage& page = pages.front();
    // With a fade of 1 second and a show of 3 the page lasts 1 + 1 + 3 + 1 = 6 seconds.
    for (float seconds : {page.fadeDuration, page.fadeDuration, page.showDuration, page.fadeDuration})
        pageTimeline.AddSegment(seconds);
}

void IntroScreen::Load() {
    CreateRects();
    ReadSplashPages();
    ReadListedPages();
    StartFirstPage();
}

void IntroScreen::ReleasePage(IntroPage& page) {
    if (!page.texture) return;
    // The picture goes before the texture it was made from. Clearing both pointers makes a second
    // call on the page do nothing.
    if (page.picture) page.picture->release();
    kiln::deferDelete(page.texture);
    page.picture = nullptr;
    page.texture = nullptr;
}

void IntroScreen::Unload() {
    ReleaseRects();
    for (IntroPage& page : pages) ReleasePage(page);
    pages.clear();
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    const int count = listedPageCount();
    for (int i = 1; i <= count; ++i)
        resources.request(kiln::ResourceManager::kUnloadRequest,
                          kiln::wideToUtf8(resources.getString(numberedId("IntroPage", i))));
    resources.unloadRequested();
}

void IntroScreen::Reload() {
    skipping = false;
    ReleaseRects();
    CreateRects();
}

void IntroScreen::NextPage() {
    // Needs at least two pages, which Update checks: the page after the erased one is read below.
    ReleasePage(pages.front());
    pages.erase(pages.begin());
    pageTimeline.Clear();
    const IntroPage& page = pages.front();
    for (float seconds : {kFollowingFade, kFollowingFade, page.showDuration, page.fadeDuration})
        pageTimeline.AddSegment(seconds);
    // The cross-fade has already brought this page in, so its clock starts at the show segment.
    // The two fades before it keep the segment numbers that introFrame and HandleEvent rely on.
    pageTimeline.SeekToSegment(2);
    skipping = false;
}

void IntroScreen::Leave() {
    // Update comes here again on each frame until the switch is done; without this latch a second
    // loading screen would be made with an already emptied target.
    if (leaving) return;
    leaving = true;
    // The mode is worked out before the next line moves the target away.
    const int mode = introLoadingMode(target.get(), shouldUseLoadingScreen());
    switchScreen(std::make_unique<LoadingScreen>(mode, std::move(target)), true, true, 1.0f);
}

void IntroScreen::Update(float dt) {
    if (!shown) return;
    // Read on every frame while shown, so the key counts at any moment of the intro.
    if (shiftHeldQuery()()) CPlayerProfile::getInstance().launchCount = 0;
    // Hurried, a fade of 1 second takes 0.2 seconds.
    pageTimeline.Advance(skipping ? kSkipSpeed * dt : dt);
    if (!pageTimeline.IsFinished()) return;
    if (pages.size() > 1)
        NextPage();
    else
        Leave();
}

void IntroScreen::HandleEvent(const InputEvent& event) {
    if (event.type != kInputButtonDown && event.type != kInputKeyDown) return;
    skipping = true;
    // A press during the show segment cuts it short. During a fade it just raises the speed, which
    // then lasts until the next page begins.
    if (pageTimeline.index == 2) pageTimeline.SeekToSegment(3);
}

void IntroScreen::Draw() {
    if (!beginPopupDraw(1000.0f)) return;
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // Rounded down to a whole pixel: a window 1365 wide gives 682, not 682.5.
    const kiln::Matrix4 centre = kiln::Matrix4::translation(std::floor(device.getWidth() * 960.0f / 1920.0f),
                                                            std::floor(device.getHeight() * 540.0f / 1080.0f), 0);
    std::optional<uint32_t> pageColour, nextColour;
    if (!pages.empty()) pageColour = pages.front().backgroundColour;
    if (pages.size() > 1) nextColour = pages[1].backgroundColour;
    for (const IntroDraw& draw : introFrame(pageTimeline, pageColour, nextColour)) {
        switch (draw.layer) {
            case IntroLayer::Base:
                drawTinted(baseRect, draw.argb, centre);
                break;
            case IntroLayer::Cover:
                drawTinted(coverRect, draw.argb, centre);
                break;
            case IntroLayer::Picture:
                drawTinted(pages.front().picture, draw.argb, centre);
                break;
            case IntroLayer::NextPicture:
                // introFrame asks for this layer only when it was given a next colour, so a second
                // page exists.
                drawTinted(pages[1].picture, draw.argb, centre);
                break;
        }
    }
    kiln::flushDrawQueue(0, 0, -1);
}

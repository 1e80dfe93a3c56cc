#include "scenes/ui_objects.h"

#include <string>

#include "scenes/game_data.h"
#include "ui/boss_fight_animation.h"
#include "ui/canvases_controller.h"
#include "ui/drag_hint.h"
#include "ui/fade_in.h"
#include "ui/fps.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"
#include "ui/menu_ui_controller.h"
#include "ui/pause_panel.h"
#include "ui/progress_bar.h"
#include "ui/save_notice.h"
#include "ui/settings_panel.h"
#include "ui/test.h"
#include "ui/upgrade_panel_animation.h"
#include "upgrades/grades_in_game.h"
#include "upgrades/main_grades.h"

namespace game {

namespace {
using eng::Vec2;

const eng::Color kWhite = eng::Color::Hex(0xFFFFFF);
const eng::Color kAccent = eng::Color::Hex(0xFFC83D);
const eng::Color kPanel = eng::Color::Hex(0x2A3266);
const eng::Color kDanger = eng::Color::Hex(0xFF3D5A);
const eng::Color kDim = eng::Color(0, 0, 0, 0.6f);
const eng::Color kRaised = eng::Color::Hex(0x3A4690);  // a plain button on a panel card
const eng::Color kBackdrop = eng::Color::Hex(0x0B1026).WithAlpha(0.85f);  // the background's navy

constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0}, kTopLeft{0, 1}, kTopRight{1, 1};
constexpr Vec2 kLeft{0, 0.5f}, kRight{1, 0.5f};

// Where a widget sits: the point of its parent it hangs from, its offset from there and its
// size, in canvas units. Panels are laid out as tables of these.
struct Spot {
  Vec2 anchor, pos, size;
};

// Canvas-space building blocks.
eng::GameObject& Widget(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 pos,
                        Vec2 size) {
  eng::GameObject& g = e.CreateObject(name, &parent);
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  return g;
}

eng::UIText& Label(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, float fontSize, eng::TextAlign align = eng::TextAlign::Center,
                   eng::Color color = kWhite) {
  auto& t = Widget(e, name, parent, anchor, pos, size).AddComponent<eng::UIText>();
  t.text = text;
  t.fontSize = fontSize;
  t.align = align;
  t.color = color;
  return t;
}

eng::Image& Picture(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                    const std::string& sprite, eng::Color color = kWhite) {
  auto& img = Widget(e, name, parent, anchor, pos, size).AddComponent<eng::Image>();
  img.sprite = sprite;
  img.color = color;
  return img;
}

// A band across the whole width at the top of its parent.
eng::GameObject& TopBand(eng::Engine& e, const std::string& name, eng::Transform& parent, float height) {
  eng::GameObject& g = e.CreateObject(name, &parent);
  auto& rt = g.AddComponent<eng::RectTransform>();
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.sizeDelta = {0, height};
  return g;
}

// A full-screen layer (the dim behind panels) that also stops clicks reaching what is below.
eng::GameObject& Overlay(eng::Engine& e, const std::string& name, eng::Transform& parent) {
  eng::GameObject& g = e.CreateObject(name, &parent);
  g.AddComponent<eng::RectTransform>().Stretch();
  auto& img = g.AddComponent<eng::Image>();
  img.sprite = "dim";
  img.color = kDim;
  img.raycastTarget = true;
  return g;
}

// A clear catcher over a panel that is waiting to enter (the panel's last child, so on top).
eng::GameObject& Shield(eng::Engine& e, const std::string& name, eng::Transform& parent) {
  eng::GameObject& g = Overlay(e, name, parent);
  g.GetComponent<eng::Image>()->color = eng::Color(0, 0, 0, 0);
  g.SetActive(false);
  return g;
}

eng::Button& MakeButton(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 pos,
                        Vec2 size, const std::string& sprite, const std::string& text, float fontSize,
                        eng::Color color = kAccent) {
  eng::GameObject& g = Widget(e, name, parent, anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.sprite = sprite;
  img.color = color;
  auto& b = g.AddComponent<eng::Button>();
  if (!text.empty()) {
    auto& t = Label(e, name + "Text", g.transform(), kCentre, {0, 0}, size, text, fontSize);
    t.color = sprite == "button_accent" ? eng::Color::Hex(0x2A1A00) : kWhite;
    t.shadow = sprite != "button_accent";
  }
  return b;
}

eng::UIText& Label(eng::Engine& e, const std::string& name, eng::Transform& parent, const Spot& at,
                   const std::string& text, float fontSize, eng::TextAlign align = eng::TextAlign::Center,
                   eng::Color color = kWhite) {
  return Label(e, name, parent, at.anchor, at.pos, at.size, text, fontSize, align, color);
}
eng::Image& Picture(eng::Engine& e, const std::string& name, eng::Transform& parent, const Spot& at,
                    const std::string& sprite, eng::Color color = kWhite) {
  return Picture(e, name, parent, at.anchor, at.pos, at.size, sprite, color);
}
eng::Button& MakeButton(eng::Engine& e, const std::string& name, eng::Transform& parent, const Spot& at,
                        const std::string& sprite, const std::string& text, float fontSize,
                        eng::Color color = kAccent) {
  return MakeButton(e, name, parent, at.anchor, at.pos, at.size, sprite, text, fontSize, color);
}

// One row of a layout table: a widget's name (after the table's prefix), where it hangs, what it
// is and, for the widgets a controller holds, where its handle goes.
struct Row {
  enum Kind { kText, kPicture, kButton };
  Kind kind;
  std::string name;
  Spot at;
  std::string content;  // a label's text; a picture's or a button's sprite
  std::string caption;  // a button's text
  float fontSize = 0;   // a label's, or a button caption's
  eng::TextAlign align = eng::TextAlign::Center;
  eng::Color color = kWhite;
  eng::Ref<eng::UIText>* text = nullptr;
  eng::Ref<eng::Image>* image = nullptr;
  eng::Ref<eng::Button>* button = nullptr;

  Row Into(eng::Ref<eng::UIText>& r) const { return With(&Row::text, &r); }
  Row Into(eng::Ref<eng::Image>& r) const { return With(&Row::image, &r); }
  Row Into(eng::Ref<eng::Button>& r) const { return With(&Row::button, &r); }

 private:
  template <class T>
  Row With(T* Row::*slot, T* r) const {
    Row c = *this;
    c.*slot = r;
    return c;
  }
};

Row Text(std::string name, Spot at, std::string text, float fontSize, eng::TextAlign align = eng::TextAlign::Center,
         eng::Color color = kWhite) {
  return {Row::kText, std::move(name), at, std::move(text), "", fontSize, align, color};
}
Row Pic(std::string name, Spot at, std::string sprite, eng::Color color = kWhite) {
  return {Row::kPicture, std::move(name), at, std::move(sprite), "", 0, eng::TextAlign::Center, color};
}
Row Btn(std::string name, Spot at, std::string sprite, std::string caption, float fontSize,
        eng::Color color = kAccent) {
  return {Row::kButton, std::move(name), at, std::move(sprite), std::move(caption), fontSize, eng::TextAlign::Center,
          color};
}

// Builds a table's widgets in its order (later rows draw over earlier ones), each moved by shift.
void Place(eng::Engine& e, eng::Transform& parent, std::initializer_list<Row> rows, const std::string& prefix = "",
           Vec2 shift = {0, 0}) {
  for (const Row& r : rows) {
    const Spot at{r.at.anchor, r.at.pos + shift, r.at.size};
    const std::string name = prefix + r.name;
    switch (r.kind) {
      case Row::kText: {
        eng::UIText& t = Label(e, name, parent, at, r.content, r.fontSize, r.align, r.color);
        if (r.text) *r.text = &t;
        break;
      }
      case Row::kPicture: {
        eng::Image& i = Picture(e, name, parent, at, r.content, r.color);
        if (r.image) *r.image = &i;
        break;
      }
      case Row::kButton: {
        eng::Button& b = MakeButton(e, name, parent, at, r.content, r.caption, r.fontSize, r.color);
        if (r.button) *r.button = &b;
        break;
      }
    }
  }
}

eng::GameObject& MakeCanvas(eng::Engine& e, const std::string& name, int sortingOrder) {
  eng::GameObject& g = e.CreateObject(name);
  g.AddComponent<eng::Canvas>().sortingOrder = sortingOrder;
  return g;
}

eng::Canvas* FindCanvas(eng::Engine& e, const std::string& name) {
  for (auto& o : e.objects())
    if (o->name == name && !o->IsDestroyRequested())
      if (auto* c = o->GetComponent<eng::Canvas>()) return c;
  return nullptr;
}

// "FIGHT" pops in (0.6 to 1.1 to 1 in 0.25 s), holds, and fades out by 2.5 s.
void DriveBanner(eng::Animator& a, float) {
  auto* text = a.GetComponent<eng::UIText>();
  if (!text) return;
  eng::Transform& t = a.transform();
  if (!a.GetBool(BossFightAnimation::FIGHT)) {
    text->color.a = 0;
    return;
  }
  float s = a.stateTime();
  float scale = 1;
  if (s < 0.15f)
    scale = 0.6f + (1.1f - 0.6f) * (s / 0.15f);
  else if (s < 0.25f)
    scale = 1.1f - 0.1f * ((s - 0.15f) / 0.1f);
  t.localScale = {scale, scale, 1};
  text->color.a = s < 2.f ? 1.f : eng::mathf::Clamp01((2.5f - s) / 0.5f);
}

constexpr const char* kMenuCanvas = "MenuCanvas";
constexpr const char* kInGameCanvas = "InGameCanvas";

struct EndPanel {
  eng::GameObject* root;
  eng::Transform* card;
  EndTexts texts;
  eng::Button* menu;
  eng::Button* onward;
};

// The line that says progress cannot be saved (empty, so not drawn, while saves succeed).
void AddSaveNotice(eng::Engine& e, const std::string& name, eng::Transform& parent, Vec2 anchor, Vec2 pos) {
  eng::UIText& t = Label(e, name, parent, anchor, pos, {1000, 70}, "", 48, eng::TextAlign::Center, kAccent);
  t.gameObject().AddComponent<SaveNotice>().text = &t;
}

// An end panel: the dim, and a card with the title, the exact score, the best (or the news of a
// new one), the coins earned and now held, and two ways on.
EndPanel BuildEndPanel(eng::Engine& e, eng::Transform& canvas, const std::string& name, const std::string& title,
                       eng::Color titleColor, const std::string& onward) {
  EndPanel p{};
  eng::GameObject& root = Overlay(e, name, canvas);
  p.root = &root;
  eng::Image& card = Picture(e, name + "Card", root.transform(), {kCentre, {0, 0}, {920, 1100}}, "panel", kPanel);
  eng::Transform& c = card.transform();
  p.card = &c;
  eng::Ref<eng::Button> menu, next;
  Place(e, c,
        {
            Text("Title", {kTop, {0, -120}, {860, 130}}, title, 96, eng::TextAlign::Center, titleColor),
            Text("ScoreLabel", {kTop, {0, -245}, {700, 60}}, "SCORE", 48),
            Text("Score", {kTop, {0, -340}, {860, 130}}, "", 120).Into(p.texts.score),
            Text("Best", {kTop, {0, -460}, {860, 70}}, "", 56).Into(p.texts.best),
            Pic("CoinIcon", {kTop, {-250, -580}, {80, 80}}, "coin"),
            Text("Coins", {kTop, {50, -580}, {520, 84}}, "", 72, eng::TextAlign::Left).Into(p.texts.earned),
            Text("Held", {kTop, {0, -680}, {860, 64}}, "", 50).Into(p.texts.held),
            Btn("MainMenuButton", {kBottom, {-220, 140}, {400, 150}}, "button", "MAIN MENU", 54, kRaised).Into(menu),
            Btn("OnwardButton", {kBottom, {220, 140}, {400, 150}}, "button_accent", onward, 54).Into(next),
        },
        name);
  p.menu = menu.get();
  p.onward = next.get();
  AddSaveNotice(e, name + "SaveNotice", root.transform(), kCentre, {0, -610});
  auto& fade = root.AddComponent<FadeIn>();
  fade._card = p.card;
  fade._shield = &Shield(e, name + "Shield", root.transform());
  return p;
}
// A panel of switches (settings over the menu, the pause panel over play): a title, one row per
// setting, and room below the rows for the panel's own buttons.
namespace switch_layout {
constexpr float kWidth = 880, kAbove = 200, kRowStep = 150;
constexpr float kCloseRoom = 230, kPauseRoom = 420;  // below the rows
constexpr Spot kRow{kTop, {0, 0}, {800, 130}};       // its height is placed by the panel
}  // namespace switch_layout

struct SwitchPanel {
  SettingsPanel& settings;
  eng::Transform& card;
};

SwitchPanel BuildSwitchPanel(eng::Engine& e, eng::GameObject& holder, const std::string& name, const std::string& title,
                             std::initializer_list<SettingsPanel::Setting> rows, float below) {
  namespace L = switch_layout;
  auto& panel = holder.AddComponent<SettingsPanel>();
  eng::GameObject& root = Overlay(e, name + "Panel", holder.transform());
  panel._panel = &root;
  eng::Image& box = Picture(e, name + "Card", root.transform(), kCentre, {0, 0}, {L::kWidth, 100}, "panel", kPanel);
  panel._card = box.GetComponent<eng::RectTransform>();
  panel._above = L::kAbove;
  panel._rowHeight = L::kRowStep;
  panel._below = below;
  eng::Transform& c = box.transform();
  Place(e, c, {Text("Title", {kTop, {0, -100}, {800, 110}}, title, 80)}, name);
  for (SettingsPanel::Setting which : rows) {
    static const char* const kNames[] = {"SOUND", "MUSIC", "VIBRATION", "REDUCED MOTION"};
    const std::string label = kNames[static_cast<int>(which)];
    eng::GameObject& r = Widget(e, name + label + "Row", c, L::kRow.anchor, L::kRow.pos, L::kRow.size);
    eng::Ref<eng::Button> b;
    Place(e, r.transform(),
          {
              Text("Label", {kLeft, {260, 0}, {500, 100}}, label, 50, eng::TextAlign::Left),
              Btn("Switch", {kRight, {-130, 0}, {240, 110}}, "switch_on", "ON", 52, kWhite).Into(b),
          },
          name + label);
    panel._toggles.push_back({which, &r, b, b->GetComponentInChildren<eng::UIText>()});
  }
  return {panel, c};
}

// ---- the in-game canvas, top to bottom of the drawing order ----

// The top strip's backing, behind the texts and the progress bar: cubes entering at the top pass
// under it, so the level, the score and the bar stay readable. Then the strip: level and stage
// on the left, the score large on the right.
eng::GameObject& BuildTopStrip(eng::Engine& e, eng::Transform& canvas, InGameUIController& ui) {
  auto& img = TopBand(e, "TopStripBacking", canvas, 250).AddComponent<eng::Image>();
  img.sprite = "dim";
  img.color = kBackdrop;
  eng::GameObject& strip = TopBand(e, "TopStrip", canvas, 170);
  Place(e, strip.transform(),
        {
            Text("LevelText", {kLeft, {300, 0}, {520, 90}}, "Level 1-1", 68, eng::TextAlign::Left).Into(ui._levelText),
            Text("ScoreText", {kRight, {-300, 0}, {520, 120}}, "0", 96, eng::TextAlign::Right).Into(ui._scoreText),
        });
  return strip;
}

// Under the strip, with its bonus markers anchored at the bar's left end.
ProgressBar& BuildProgressBar(eng::Engine& e, eng::Transform& canvas, const PlayerData& p) {
  eng::GameObject& bar = Widget(e, "ProgressBar", canvas, kTop, {0, -210}, {960, 30});
  auto& slider = bar.AddComponent<eng::Slider>();
  slider.background = kPanel;
  slider.fill = kAccent;
  auto& progress = bar.AddComponent<ProgressBar>();
  progress._progressSlider = &slider;
  for (int i = 0; i < p.bonusMarkerCount; ++i) {
    eng::GameObject& marker = e.CreateObject("BonusMarker " + std::to_string(i), &bar.transform());
    auto& rt = marker.AddComponent<eng::RectTransform>();
    rt.Place(kLeft, {0, 0}, {64, 64});
    marker.AddComponent<eng::Image>().sprite = "marker_star";
    marker.SetActive(false);
    progress._bonusImage.push_back(&rt);
  }
  return progress;
}

// New best score, shown for a moment when the score first passes the best.
eng::GameObject& BuildNewBest(eng::Engine& e, eng::Transform& canvas) {
  eng::Ref<eng::Image> panel;
  Place(e, canvas, {Pic("NewBestPanel", {kTop, {0, -320}, {620, 100}}, "panel", kPanel).Into(panel)});
  Place(e, panel->transform(),
        {Text("NewBestText", {kCentre, {0, 0}, {600, 90}}, "NEW BEST!", 68, eng::TextAlign::Center, kAccent)});
  return panel->gameObject();
}

// First-time steering hint, just above the waiting ship (a fifth of the view up).
void BuildDragHint(eng::Engine& e, eng::Transform& canvas) {
  eng::GameObject& holder = e.CreateObject("DragHint", &canvas);
  holder.AddComponent<eng::RectTransform>().Stretch();
  auto& hint = holder.AddComponent<DragHint>();
  eng::GameObject& shown = Widget(e, "DragHintPanel", holder.transform(), kBottom, {0, 700}, {900, 300});
  eng::Ref<eng::Image> finger;
  Place(e, shown.transform(),
        {
            Text("DragHintText", {kTop, {0, -50}, {900, 100}}, "Drag to steer", 72),
            Pic("DragHintFinger", {kBottom, {0, 90}, {170, 170}}, "hint_finger").Into(finger),
        });
  hint._hint = &shown;
  hint._finger = &finger->transform();
}

BossFightAnimation& BuildBossBanner(eng::Engine& e, eng::Transform& canvas) {
  eng::UIText& banner = Label(e, "BossBanner", canvas, {kCentre, {0, 320}, {900, 240}}, "FIGHT", 180,
                              eng::TextAlign::Center, kDanger.WithAlpha(0));
  auto& animator = banner.gameObject().AddComponent<eng::Animator>();
  animator.drive = DriveBanner;
  auto& fight = banner.gameObject().AddComponent<BossFightAnimation>();
  fight._animator = &animator;
  return fight;
}

// The upgrade choice: a title, three cards side by side, the chosen one's description and a way on.
GradePanel& BuildChoicePanel(eng::Engine& e, eng::Transform& canvas, const PlayerData& p) {
  eng::GameObject& holder = e.CreateObject("GradePanel", &canvas);
  holder.AddComponent<eng::RectTransform>().Stretch();
  auto& panel = holder.AddComponent<GradePanel>();
  eng::GameObject& choice = Overlay(e, "UpgradePanel", holder.transform());
  panel._upgradePanel = &choice;
  eng::Transform& c = choice.transform();
  // A card of its own behind the title, the cards and the description, so nothing of the
  // dimmed field shows through them.
  Place(e, c,
        {
            Pic("ChoiceBacking", {kCentre, {0, 40}, {1040, 1180}}, "panel", kPanel.WithAlpha(0.94f)),
            Text("ChooseText", {kCentre, {0, 520}, {1000, 120}}, "Choose an upgrade", 84),
        });
  for (int i = 0; i < 3; ++i) {
    const float x = static_cast<float>(i - 1) * 330.f;
    eng::Ref<eng::Button> card;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::UIText> name;
    Place(e, c, {Btn("GradeButton " + std::to_string(i), {kCentre, {x, 150}, {290, 380}}, "panel", "", 0, kPanel).Into(card)});
    Place(e, card->transform(),
          {
              Pic("GradeImage", {kCentre, {0, 50}, {180, 180}}, p.upgradeSprites[0]).Into(image),
              Text("GradeName", {kCentre, {0, -120}, {280, 80}}, p.upgradeNames[0], 46).Into(name),
          });
    panel._gradeButtons.push_back(card);
    panel._gradeImages.push_back(image);
    panel._gradeNameTexts.push_back(name);
  }
  panel._gradeSprites.assign(p.upgradeSprites.begin(), p.upgradeSprites.end());
  panel._gradeNames.assign(p.upgradeNames.begin(), p.upgradeNames.end());
  panel._gradeDescriptions.assign(p.upgradeDescriptions.begin(), p.upgradeDescriptions.end());
  Place(e, c,
        {
            Text("DescriptionText", {kCentre, {0, -160}, {960, 110}}, "", 58).Into(panel._descriptionText),
            Btn("ContinueButton", {kCentre, {0, -420}, {560, 160}}, "button_accent", "CONTINUE", 64)
                .Into(panel._continueButton),
        });
  choice.AddComponent<FadeIn>()._shield = &Shield(e, "ChoiceShield", c);
  return panel;
}

// The win and lose panels, over everything before them; the lose card also offers a revive.
void BuildEndPanels(eng::Engine& e, eng::Transform& canvas, InGameUIController& ui) {
  EndPanel win = BuildEndPanel(e, canvas, "WinPanel", "LEVEL COMPLETE", kAccent, "NEXT LEVEL");
  EndPanel lose = BuildEndPanel(e, canvas, "LosePanel", "GAME OVER", kDanger, "PLAY AGAIN");
  ui._winPanel = win.root;
  ui._losePanel = lose.root;
  ui._mainMenuInWinButton = win.menu;
  ui._mainMenuInLoseButton = lose.menu;
  ui._nextLevelButton = win.onward;
  ui._playAgainButton = lose.onward;
  ui._winTexts = win.texts;
  ui._loseTexts = lose.texts;
  Place(e, *lose.card,
        {Btn("ReviveButton", {kBottom, {0, 320}, {560, 130}}, "button", "REVIVE", 56).Into(ui._reviveButton)});
}

// Pause: the button in the middle of the top strip, between the level and the score; the panel
// over everything.
void BuildPause(eng::Engine& e, eng::GameObject& canvas, eng::Transform& strip) {
  using S = SettingsPanel::Setting;
  auto& pause = canvas.AddComponent<PausePanel>();
  Place(e, strip,
        {Btn("PauseButton", {kCentre, {0, 0}, {130, 130}}, "icon_pause", "", 0, kWhite).Into(pause._pauseButton)});
  SwitchPanel sp = BuildSwitchPanel(e, canvas, "Pause", "PAUSED", {S::Sound, S::Music, S::Vibration},
                                    switch_layout::kPauseRoom);
  pause._settings = &sp.settings;
  Place(e, sp.card,
        {
            Btn("ResumeButton", {kBottom, {0, 290}, {560, 150}}, "button_accent", "RESUME", 64).Into(pause._resumeButton),
            Btn("PauseMainMenuButton", {kBottom, {0, 115}, {480, 130}}, "button", "MAIN MENU", 54, kRaised)
                .Into(pause._mainMenuButton),
        });
}

// ---- the menu canvas ----

// The level, the coins, the best and the two permanent levels at a glance, and the two ways on.
// Anchored to the middle, the buttons stay clear of the ship, which waits at a fifth of the
// view's height, on tall screens as well.
void PlaceMenuFront(eng::Engine& e, eng::Transform& canvas, MenuUIController& menu) {
  using A = eng::TextAlign;
  Place(e, canvas,
        {
            Pic("Title", {kTop, {0, -300}, {900, 300}}, "title_cubes"),
            Text("LevelText", {kCentre, {0, 360}, {900, 160}}, "LEVEL 1", 132).Into(menu._levelText),
            Pic("CoinIcon", {kCentre, {-120, 190}, {80, 80}}, "coin"),
            Text("CoinsText", {kCentre, {90, 190}, {320, 90}}, "0", 72, A::Left).Into(menu._currentCoinsValueInMenuText),
            Text("BestLabel", {kCentre, {-170, 90}, {300, 70}}, "BEST", 50, A::Right),
            Text("BestScoreText", {kCentre, {170, 90}, {300, 70}}, "0", 56, A::Left).Into(menu._bestScoreText),
            Pic("DamageIcon", {kCentre, {-230, -30}, {80, 80}}, "icon_damage"),
            Text("DamageLevelText", {kCentre, {-110, -30}, {140, 80}}, "1", 60, A::Left)
                .Into(menu._damageUpdaterLevelInMainText),
            Pic("SpeedIcon", {kCentre, {110, -30}, {80, 80}}, "icon_spawnrate"),
            Text("SpeedLevelText", {kCentre, {230, -30}, {140, 80}}, "1", 60, A::Left)
                .Into(menu._speedUpdaterLevelInMainText),
            Btn("OpenUpgradesButton", {kCentre, {0, -160}, {520, 130}}, "button", "UPGRADES", 58, kPanel)
                .Into(menu._openUpgradesButton),
            Btn("StartGameButton", {kCentre, {0, -340}, {640, 190}}, "button_accent", "START", 96)
                .Into(menu._startGameButton),
        });
  AddSaveNotice(e, "MenuSaveNotice", canvas, kBottom, {0, 90});
}

// One permanent upgrade's row on the upgrade card, placed at height y.
void PlaceUpgradeRow(eng::Engine& e, eng::Transform& card, const std::string& name, const std::string& icon,
                     const std::string& title, float y, eng::Ref<eng::UIText>& level, eng::Ref<eng::UIText>& price,
                     eng::Ref<eng::Button>& buy) {
  using A = eng::TextAlign;
  Place(e, card,
        {
            Pic("Icon", {kCentre, {-370, 0}, {110, 110}}, icon),
            Text("Title", {kCentre, {-180, 30}, {260, 70}}, title, 50, A::Left),
            Text("LevelLabel", {kCentre, {-225, -35}, {170, 60}}, "LEVEL", 40, A::Left),
            Text("LevelText", {kCentre, {-80, -35}, {120, 60}}, "1", 46, A::Left).Into(level),
            Pic("PriceCoin", {kCentre, {40, 0}, {60, 60}}, "coin"),
            Text("PriceText", {kCentre, {150, 0}, {170, 70}}, "1k", 50, A::Left).Into(price),
            Btn("BuyButton", {kCentre, {340, 0}, {200, 110}}, "button_accent", "BUY", 50).Into(buy),
        },
        name, {0, y});
}

// The sliding upgrade panel: a card, closed (scale 0) at first, with the coins, a row per
// permanent upgrade and a close button that shows once the card is open.
void BuildUpgradePanel(eng::Engine& e, eng::GameObject& canvas, MenuUIController& menu, const PlayerData& p) {
  eng::GameObject& upgradePanel = Widget(e, "UpgradePanel", canvas.transform(), kCentre, {0, 0}, {960, 820});
  auto& cardImg = upgradePanel.AddComponent<eng::Image>();
  cardImg.sprite = "panel";
  cardImg.color = kPanel;
  cardImg.raycastTarget = true;
  upgradePanel.transform().localScale = {0, 0, 0};
  upgradePanel.transform().localPosition = p.upgradePanelClosePosition;
  eng::Transform& card = upgradePanel.transform();
  Place(e, card,
        {
            Text("UpgradesTitle", {kTop, {0, -90}, {800, 100}}, "UPGRADES", 80),
            Pic("UpgradeCoinIcon", {kTop, {-110, -200}, {70, 70}}, "coin"),
            Text("UpgradeCoinsText", {kTop, {70, -200}, {300, 80}}, "0", 62, eng::TextAlign::Left)
                .Into(menu._currentCoinsValueInUpgradeText),
        });
  PlaceUpgradeRow(e, card, "Damage", "icon_damage", "Damage", 40, menu._damageUpdaterLevelInUpgradeText,
                  menu._damageUpdaterPriceText, menu._upgradeDamageButton);
  PlaceUpgradeRow(e, card, "Speed", "icon_spawnrate", "Fire rate", -190, menu._speedUpdaterLevelInUpgradeText,
                  menu._speedUpdaterPriceText, menu._upgradeSpeedButton);
  Place(e, card,
        {Btn("CloseUpgradesButton", {kTopRight, {-70, -70}, {100, 100}}, "icon_close", "", 0, kWhite)
             .Into(menu._closeUpgradesButton)});
  menu._closeUpgradesButton->gameObject().SetActive(false);

  auto& anim = canvas.AddComponent<UpgradePanelAnimation>();
  anim._upgradePanel = &card;
  anim._closeButton = menu._closeUpgradesButton->GetComponent<eng::Image>();
  anim._closePanelPosition = p.upgradePanelClosePosition;
  anim._openPanelPosition = p.upgradePanelOpenPosition;
  menu._upgradePanelAnimation = &anim;
}

// Settings: the cog in the top corner opens a panel over the menu.
void BuildSettings(eng::Engine& e, eng::GameObject& canvas, MenuUIController& menu) {
  using S = SettingsPanel::Setting;
  Place(e, canvas.transform(),
        {Btn("SettingsButton", {kTopRight, {-90, -90}, {120, 120}}, "icon_settings", "", 0, kWhite)
             .Into(menu._settingsButton)});
  SwitchPanel sp = BuildSwitchPanel(e, canvas, "Settings", "SETTINGS", {S::Sound, S::Music, S::Vibration, S::ReducedMotion},
                                    switch_layout::kCloseRoom);
  sp.settings._openButton = menu._settingsButton;
  Place(e, sp.card,
        {Btn("SettingsCloseButton", {kBottom, {0, 120}, {480, 140}}, "button_accent", "CLOSE", 60)
             .Into(sp.settings._closeButton)});
  // Nothing of the menu shows round the card's edge.
  sp.settings._hideWhileOpen = {&menu._startGameButton->gameObject(), &menu._openUpgradesButton->gameObject()};
}
}  // namespace

void BuildInGameUi(eng::Engine& engine, const GameData& data) {
  const PlayerData& p = data.player;
  eng::GameObject& canvasObj = MakeCanvas(engine, kInGameCanvas, 1);
  eng::Transform& canvas = canvasObj.transform();
  auto& ui = canvasObj.AddComponent<InGameUIController>();
  ui._entranceWait = p.panelEntranceWait;

  eng::GameObject& strip = BuildTopStrip(engine, canvas, ui);
  ui._progressBar = &BuildProgressBar(engine, canvas, p);
  ui._newBestPanel = &BuildNewBest(engine, canvas);
  BuildDragHint(engine, canvas);
  ui._bossFightAnimation = &BuildBossBanner(engine, canvas);
  ui._gradePanel = &BuildChoicePanel(engine, canvas, p);
  BuildEndPanels(engine, canvas, ui);
  BuildPause(engine, canvasObj, strip.transform());
}

void BuildMenuUi(eng::Engine& engine, const GameData& data) {
  // The menu reads the permanent levels that MainGrades loads at its start.
  engine.CreateObject("MainGrades").AddComponent<MainGrades>();

  eng::GameObject& canvasObj = MakeCanvas(engine, kMenuCanvas, 0);
  auto& menu = canvasObj.AddComponent<MenuUIController>();
  PlaceMenuFront(engine, canvasObj.transform(), menu);
  BuildUpgradePanel(engine, canvasObj, menu, data.player);
  BuildSettings(engine, canvasObj, menu);
  // Shop, spin and skins lead nowhere in this game, so they are not built.
}

void BuildUpgradeObjects(eng::Engine& engine, const GameData&) {
  engine.CreateObject("GradesInGame").AddComponent<GradesInGame>();

  auto& canvases = engine.CreateObject("CanvasesController").AddComponent<CanvasesController>();
  canvases._canvases = {FindCanvas(engine, kMenuCanvas), FindCanvas(engine, kInGameCanvas)};

  if (!engine.debug) return;
  // Developer aids sit on the in-game canvas, down its left edge.
  eng::Canvas* inGame = FindCanvas(engine, kInGameCanvas);
  if (!inGame) return;
  eng::Transform& canvas = inGame->transform();
  eng::GameObject& panel = engine.CreateObject("TestPanel", &canvas);
  panel.AddComponent<eng::RectTransform>().Place({0, 0.5f}, {90, 0}, {160, 760});
  auto& test = panel.AddComponent<Test>();
  const char* names[] = {"Front", "Side", "Rate", "Dmg", "Bounce", "Reset"};
  eng::Ref<eng::Button>* slots[] = {&test._gradeFront,  &test._gradeSide,   &test._gradeSpawnRate,
                                    &test._gradeDamage, &test._gradeBounce, &test._gradeReset};
  for (int i = 0; i < 6; ++i)
    *slots[i] = &MakeButton(engine, std::string("Test") + names[i], panel.transform(), kTop,
                            {0, -60.f - 125.f * static_cast<float>(i)}, {150, 105}, "button", names[i], 34, kPanel);

  auto& fps = Label(engine, "FPSText", canvas, kTopLeft, {110, -260}, {200, 50}, "0", 36, eng::TextAlign::Left);
  fps.gameObject().AddComponent<FPS>().display_Text = &fps;
}

}  // namespace game

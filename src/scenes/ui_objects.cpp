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
namespace end_layout {
constexpr Spot kCard{kCentre, {0, 0}, {920, 1100}};
constexpr Spot kTitle{kTop, {0, -120}, {860, 130}};
constexpr Spot kScoreLabel{kTop, {0, -245}, {700, 60}};
constexpr Spot kScore{kTop, {0, -340}, {860, 130}};
constexpr Spot kBest{kTop, {0, -460}, {860, 70}};
constexpr Spot kCoinIcon{kTop, {-250, -580}, {80, 80}};
constexpr Spot kEarned{kTop, {50, -580}, {520, 84}};
constexpr Spot kHeld{kTop, {0, -680}, {860, 64}};
constexpr Spot kMenu{kBottom, {-220, 140}, {400, 150}};
constexpr Spot kOnward{kBottom, {220, 140}, {400, 150}};
constexpr Spot kSaveNotice{kCentre, {0, -610}, {1000, 60}};
}  // namespace end_layout

EndPanel BuildEndPanel(eng::Engine& e, eng::Transform& canvas, const std::string& name, const std::string& title,
                       eng::Color titleColor, const std::string& onward) {
  namespace L = end_layout;
  EndPanel p{};
  eng::GameObject& root = Overlay(e, name, canvas);
  p.root = &root;
  eng::Image& card = Picture(e, name + "Card", root.transform(), L::kCard, "panel", kPanel);
  eng::Transform& c = card.transform();
  p.card = &c;
  Label(e, name + "Title", c, L::kTitle, title, 96, eng::TextAlign::Center, titleColor);
  Label(e, name + "ScoreLabel", c, L::kScoreLabel, "SCORE", 48);
  p.texts.score = &Label(e, name + "Score", c, L::kScore, "", 120);
  p.texts.best = &Label(e, name + "Best", c, L::kBest, "", 56);
  Picture(e, name + "CoinIcon", c, L::kCoinIcon, "coin");
  p.texts.earned = &Label(e, name + "Coins", c, L::kEarned, "", 72, eng::TextAlign::Left);
  p.texts.held = &Label(e, name + "Held", c, L::kHeld, "", 50);
  p.menu = &MakeButton(e, name + "MainMenuButton", c, L::kMenu, "button", "MAIN MENU", 54, kRaised);
  p.onward = &MakeButton(e, name + "OnwardButton", c, L::kOnward, "button_accent", onward, 54);
  const Spot& n = L::kSaveNotice;
  AddSaveNotice(e, name + "SaveNotice", root.transform(), n.anchor, n.pos);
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
constexpr Spot kTitle{kTop, {0, -100}, {800, 110}};
constexpr Spot kRow{kTop, {0, 0}, {800, 130}};  // its height is placed by the panel
constexpr Spot kLabel{kLeft, {260, 0}, {500, 100}};
constexpr Spot kSwitch{kRight, {-130, 0}, {240, 110}};
constexpr Spot kClose{kBottom, {0, 120}, {480, 140}};
constexpr Spot kResume{kBottom, {0, 290}, {560, 150}};
constexpr Spot kMainMenu{kBottom, {0, 115}, {480, 130}};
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
  Label(e, name + "Title", c, L::kTitle, title, 80);
  for (SettingsPanel::Setting which : rows) {
    static const char* const kNames[] = {"SOUND", "MUSIC", "VIBRATION", "REDUCED MOTION"};
    const std::string label = kNames[static_cast<int>(which)];
    eng::GameObject& r = Widget(e, name + label + "Row", c, L::kRow.anchor, L::kRow.pos, L::kRow.size);
    Label(e, name + label + "Label", r.transform(), L::kLabel, label, 50, eng::TextAlign::Left);
    eng::Button& b = MakeButton(e, name + label + "Switch", r.transform(), L::kSwitch, "switch_on", "ON", 52, kWhite);
    panel._toggles.push_back({which, &r, &b, b.GetComponentInChildren<eng::UIText>()});
  }
  return {panel, c};
}
}  // namespace

void BuildInGameUi(eng::Engine& engine, const GameData& data) {
  const PlayerData& p = data.player;
  eng::GameObject& canvasObj = MakeCanvas(engine, kInGameCanvas, 1);
  eng::Transform& canvas = canvasObj.transform();
  auto& ui = canvasObj.AddComponent<InGameUIController>();
  ui._entranceWait = p.panelEntranceWait;

  // The top strip's backing, behind the texts and the progress bar: cubes entering at the top
  // pass under it, so the level, the score and the bar stay readable.
  {
    eng::GameObject& back = TopBand(engine, "TopStripBacking", canvas, 250);
    auto& img = back.AddComponent<eng::Image>();
    img.sprite = "dim";
    img.color = kBackdrop;
  }
  // Top strip: level and stage on the left, the score large on the right.
  eng::GameObject& strip = TopBand(engine, "TopStrip", canvas, 170);
  ui._levelText = &Label(engine, "LevelText", strip.transform(), {0, 0.5f}, {300, 0}, {520, 90}, "Level 1-1", 68,
                         eng::TextAlign::Left);
  ui._scoreText = &Label(engine, "ScoreText", strip.transform(), {1, 0.5f}, {-300, 0}, {520, 120}, "0", 96,
                         eng::TextAlign::Right);

  // Progress bar under the strip, with its bonus markers anchored at the bar's left end.
  eng::GameObject& bar = Widget(engine, "ProgressBar", canvas, kTop, {0, -210}, {960, 30});
  auto& slider = bar.AddComponent<eng::Slider>();
  slider.background = kPanel;
  slider.fill = kAccent;
  auto& progress = bar.AddComponent<ProgressBar>();
  progress._progressSlider = &slider;
  for (int i = 0; i < p.bonusMarkerCount; ++i) {
    eng::GameObject& marker = engine.CreateObject("BonusMarker " + std::to_string(i), &bar.transform());
    auto& rt = marker.AddComponent<eng::RectTransform>();
    rt.Place({0, 0.5f}, {0, 0}, {64, 64});
    marker.AddComponent<eng::Image>().sprite = "marker_star";
    marker.SetActive(false);
    progress._bonusImage.push_back(&rt);
  }
  ui._progressBar = &progress;

  // New best score, shown for a moment when the score first passes the best.
  eng::Image& newBest = Picture(engine, "NewBestPanel", canvas, kTop, {0, -320}, {620, 100}, "panel", kPanel);
  Label(engine, "NewBestText", newBest.transform(), kCentre, {0, 0}, {600, 90}, "NEW BEST!", 68, eng::TextAlign::Center,
        kAccent);
  ui._newBestPanel = &newBest.gameObject();

  // First-time steering hint, just above the waiting ship (a fifth of the view up).
  {
    eng::GameObject& holder = engine.CreateObject("DragHint", &canvas);
    holder.AddComponent<eng::RectTransform>().Stretch();
    auto& hint = holder.AddComponent<DragHint>();
    eng::GameObject& shown = Widget(engine, "DragHintPanel", holder.transform(), kBottom, {0, 700}, {900, 300});
    Label(engine, "DragHintText", shown.transform(), kTop, {0, -50}, {900, 100}, "Drag to steer", 72);
    eng::Image& finger = Picture(engine, "DragHintFinger", shown.transform(), kBottom, {0, 90}, {170, 170}, "hint_finger");
    hint._hint = &shown;
    hint._finger = &finger.transform();
  }

  // Boss banner.
  eng::UIText& banner = Label(engine, "BossBanner", canvas, kCentre, {0, 320}, {900, 240}, "FIGHT", 180,
                              eng::TextAlign::Center, kDanger.WithAlpha(0));
  auto& animator = banner.gameObject().AddComponent<eng::Animator>();
  animator.drive = DriveBanner;
  auto& fight = banner.gameObject().AddComponent<BossFightAnimation>();
  fight._animator = &animator;
  ui._bossFightAnimation = &fight;

  // Upgrade choice panel.
  eng::GameObject& choiceHolder = engine.CreateObject("GradePanel", &canvas);
  choiceHolder.AddComponent<eng::RectTransform>().Stretch();
  auto& panel = choiceHolder.AddComponent<GradePanel>();
  eng::GameObject& choice = Overlay(engine, "UpgradePanel", choiceHolder.transform());
  panel._upgradePanel = &choice;
  // A card of its own behind the title, the cards and the description, so nothing of the
  // dimmed field shows through them.
  Picture(engine, "ChoiceBacking", choice.transform(), kCentre, {0, 40}, {1040, 1180}, "panel", kPanel.WithAlpha(0.94f));
  Label(engine, "ChooseText", choice.transform(), kCentre, {0, 520}, {1000, 120}, "Choose an upgrade", 84);
  for (int i = 0; i < 3; ++i) {
    float x = static_cast<float>(i - 1) * 330.f;
    eng::Button& card = MakeButton(engine, "GradeButton " + std::to_string(i), choice.transform(), kCentre, {x, 150},
                                   {290, 380}, "panel", "", 0, kPanel);
    panel._gradeButtons.push_back(&card);
    panel._gradeImages.push_back(
        &Picture(engine, "GradeImage", card.transform(), kCentre, {0, 50}, {180, 180}, p.upgradeSprites[0]));
    panel._gradeNameTexts.push_back(
        &Label(engine, "GradeName", card.transform(), kCentre, {0, -120}, {280, 80}, p.upgradeNames[0], 46));
  }
  panel._gradeSprites.assign(p.upgradeSprites.begin(), p.upgradeSprites.end());
  panel._gradeNames.assign(p.upgradeNames.begin(), p.upgradeNames.end());
  panel._gradeDescriptions.assign(p.upgradeDescriptions.begin(), p.upgradeDescriptions.end());
  panel._descriptionText =
      &Label(engine, "DescriptionText", choice.transform(), kCentre, {0, -160}, {960, 110}, "", 58);
  panel._continueButton = &MakeButton(engine, "ContinueButton", choice.transform(), kCentre, {0, -420}, {560, 160},
                                      "button_accent", "CONTINUE", 64);
  choice.AddComponent<FadeIn>()._shield = &Shield(engine, "ChoiceShield", choice.transform());
  ui._gradePanel = &panel;

  // End panels, over everything else.
  EndPanel win = BuildEndPanel(engine, canvas, "WinPanel", "LEVEL COMPLETE", kAccent, "NEXT LEVEL");
  EndPanel lose = BuildEndPanel(engine, canvas, "LosePanel", "GAME OVER", kDanger, "PLAY AGAIN");
  ui._winPanel = win.root;
  ui._losePanel = lose.root;
  ui._mainMenuInWinButton = win.menu;
  ui._mainMenuInLoseButton = lose.menu;
  ui._nextLevelButton = win.onward;
  ui._playAgainButton = lose.onward;
  ui._winTexts = win.texts;
  ui._loseTexts = lose.texts;
  ui._reviveButton = &MakeButton(engine, "ReviveButton", *lose.card, kBottom, {0, 320}, {560, 130}, "button", "REVIVE", 56);

  // Pause: the button in the middle of the top strip, between the level and the score; the
  // panel over everything.
  {
    using S = SettingsPanel::Setting;
    auto& pause = canvasObj.AddComponent<PausePanel>();
    pause._pauseButton = &MakeButton(engine, "PauseButton", strip.transform(), kCentre, {0, 0}, {130, 130},
                                     "icon_pause", "", 0, kWhite);
    SwitchPanel sp = BuildSwitchPanel(engine, canvasObj, "Pause", "PAUSED", {S::Sound, S::Music, S::Vibration},
                                      switch_layout::kPauseRoom);
    pause._settings = &sp.settings;
    pause._resumeButton = &MakeButton(engine, "ResumeButton", sp.card, switch_layout::kResume, "button_accent",
                                      "RESUME", 64);
    pause._mainMenuButton = &MakeButton(engine, "PauseMainMenuButton", sp.card, switch_layout::kMainMenu, "button",
                                        "MAIN MENU", 54, kRaised);
  }
}

void BuildMenuUi(eng::Engine& engine, const GameData& data) {
  const PlayerData& p = data.player;
  // The menu reads the permanent levels that MainGrades loads at its start.
  engine.CreateObject("MainGrades").AddComponent<MainGrades>();

  eng::GameObject& canvasObj = MakeCanvas(engine, kMenuCanvas, 0);
  eng::Transform& canvas = canvasObj.transform();
  auto& menu = canvasObj.AddComponent<MenuUIController>();

  Picture(engine, "Title", canvas, kTop, {0, -300}, {900, 300}, "title_cubes");
  menu._levelText = &Label(engine, "LevelText", canvas, kCentre, {0, 360}, {900, 160}, "LEVEL 1", 132);
  Picture(engine, "CoinIcon", canvas, kCentre, {-120, 190}, {80, 80}, "coin");
  menu._currentCoinsValueInMenuText =
      &Label(engine, "CoinsText", canvas, kCentre, {90, 190}, {320, 90}, "0", 72, eng::TextAlign::Left);
  Label(engine, "BestLabel", canvas, kCentre, {-170, 90}, {300, 70}, "BEST", 50, eng::TextAlign::Right);
  menu._bestScoreText = &Label(engine, "BestScoreText", canvas, kCentre, {170, 90}, {300, 70}, "0", 56,
                               eng::TextAlign::Left);
  // The two permanent levels at a glance.
  Picture(engine, "DamageIcon", canvas, kCentre, {-230, -30}, {80, 80}, "icon_damage");
  menu._damageUpdaterLevelInMainText =
      &Label(engine, "DamageLevelText", canvas, kCentre, {-110, -30}, {140, 80}, "1", 60, eng::TextAlign::Left);
  Picture(engine, "SpeedIcon", canvas, kCentre, {110, -30}, {80, 80}, "icon_spawnrate");
  menu._speedUpdaterLevelInMainText =
      &Label(engine, "SpeedLevelText", canvas, kCentre, {230, -30}, {140, 80}, "1", 60, eng::TextAlign::Left);

  // Anchored to the middle, the buttons stay clear of the ship, which waits at a fifth of the
  // view's height, on tall screens as well.
  menu._openUpgradesButton =
      &MakeButton(engine, "OpenUpgradesButton", canvas, kCentre, {0, -160}, {520, 130}, "button", "UPGRADES", 58, kPanel);
  menu._startGameButton =
      &MakeButton(engine, "StartGameButton", canvas, kCentre, {0, -340}, {640, 190}, "button_accent", "START", 96);
  AddSaveNotice(engine, "MenuSaveNotice", canvas, kBottom, {0, 90});

  // The sliding upgrade panel: dim layer and card, closed (scale 0) at first.
  eng::GameObject& upgradePanel = Widget(engine, "UpgradePanel", canvas, kCentre, {0, 0}, {960, 820});
  auto& cardImg = upgradePanel.AddComponent<eng::Image>();
  cardImg.sprite = "panel";
  cardImg.color = kPanel;
  cardImg.raycastTarget = true;
  upgradePanel.transform().localScale = {0, 0, 0};
  upgradePanel.transform().localPosition = p.upgradePanelClosePosition;
  eng::Transform& card = upgradePanel.transform();
  Label(engine, "UpgradesTitle", card, kTop, {0, -90}, {800, 100}, "UPGRADES", 80);
  Picture(engine, "UpgradeCoinIcon", card, kTop, {-110, -200}, {70, 70}, "coin");
  menu._currentCoinsValueInUpgradeText =
      &Label(engine, "UpgradeCoinsText", card, kTop, {70, -200}, {300, 80}, "0", 62, eng::TextAlign::Left);

  struct Row {
    const char* name;
    const char* icon;
    const char* title;
    float y;
  };
  auto buildRow = [&](const Row& row, eng::Ref<eng::UIText>& level, eng::Ref<eng::UIText>& price,
                      eng::Ref<eng::Button>& buy) {
    std::string n = row.name;
    Picture(engine, n + "Icon", card, kCentre, {-370, row.y}, {110, 110}, row.icon);
    Label(engine, n + "Title", card, kCentre, {-180, row.y + 30}, {260, 70}, row.title, 50, eng::TextAlign::Left);
    Label(engine, n + "LevelLabel", card, kCentre, {-225, row.y - 35}, {170, 60}, "LEVEL", 40, eng::TextAlign::Left);
    level = &Label(engine, n + "LevelText", card, kCentre, {-80, row.y - 35}, {120, 60}, "1", 46, eng::TextAlign::Left);
    Picture(engine, n + "PriceCoin", card, kCentre, {40, row.y}, {60, 60}, "coin");
    price = &Label(engine, n + "PriceText", card, kCentre, {150, row.y}, {170, 70}, "1k", 50, eng::TextAlign::Left);
    buy = &MakeButton(engine, n + "BuyButton", card, kCentre, {340, row.y}, {200, 110}, "button_accent", "BUY", 50);
  };
  buildRow({"Damage", "icon_damage", "Damage", 40}, menu._damageUpdaterLevelInUpgradeText, menu._damageUpdaterPriceText,
           menu._upgradeDamageButton);
  buildRow({"Speed", "icon_spawnrate", "Fire rate", -190}, menu._speedUpdaterLevelInUpgradeText,
           menu._speedUpdaterPriceText, menu._upgradeSpeedButton);

  eng::Button& close = MakeButton(engine, "CloseUpgradesButton", card, kTopRight, {-70, -70}, {100, 100}, "icon_close",
                                  "", 0, kWhite);
  menu._closeUpgradesButton = &close;
  close.gameObject().SetActive(false);

  auto& anim = canvasObj.AddComponent<UpgradePanelAnimation>();
  anim._upgradePanel = &upgradePanel.transform();
  anim._closeButton = close.GetComponent<eng::Image>();
  anim._closePanelPosition = p.upgradePanelClosePosition;
  anim._openPanelPosition = p.upgradePanelOpenPosition;
  menu._upgradePanelAnimation = &anim;

  // Settings: the cog in the top corner opens a panel over the menu.
  menu._settingsButton = &MakeButton(engine, "SettingsButton", canvas, kTopRight, {-90, -90}, {120, 120}, "icon_settings",
                                     "", 0, kWhite);
  {
    using S = SettingsPanel::Setting;
    SwitchPanel sp = BuildSwitchPanel(engine, canvasObj, "Settings", "SETTINGS",
                                      {S::Sound, S::Music, S::Vibration, S::ReducedMotion}, switch_layout::kCloseRoom);
    sp.settings._openButton = menu._settingsButton;
    sp.settings._closeButton = &MakeButton(engine, "SettingsCloseButton", sp.card, switch_layout::kClose,
                                           "button_accent", "CLOSE", 60);
    // Nothing of the menu shows round the card's edge.
    sp.settings._hideWhileOpen = {&menu._startGameButton->gameObject(), &menu._openUpgradesButton->gameObject()};
  }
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

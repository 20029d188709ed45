/*
 * Drives the lists page from one context that owns its rows, cards, levels and badges and hands
 * raw pointers to them to the bound lists. Requests and reports take separate paths: a button
 * writes the wanted card or level into a holder, and the selection is recorded only when the UI
 * reports it back through a handler. Removing a row takes it off the lists but never destroys it,
 * so pointers the UI still has stay valid as long as the context lives.
 */
#include "game/screens/ui_demo_lists_context.h"

#include <algorithm>

#include "game/screens/ui_demo_context.h"
#include "game/ui_widgets/ui_widget_types.h"
#include "platform/serialize/component_registry.h"

namespace ui = com::kestrune::ui;

namespace {
constexpr const char* kBadges[] = {"Star", "Bolt", "Ring"};
// The constructor makes eight cards by index from this table, so the loop bound there has to
// change with its length.
constexpr const char* kCardNames[] = {"Rock Canyon", "Desert Run", "Night Pass", "Salt Flats",
                                      "Red Mesa",    "Dust Bowl",  "Cliff Road", "Sunset Strip"};
}  // namespace

// _Name is declared before name_ and so is initialised first: it copies the string before name_
// moves it away. Swapping the two declarations would leave _Name with a moved-from string.
DemoRow::DemoRow(ListsDemoContext* owner, std::string name)
    : _Name(name), owner_(owner), name_(std::move(name)) {}

void DemoRow::RemovePressed() {
    // Levels are rows made without an owner, so for them this does nothing. Otherwise the row
    // survives the call, because Remove only unlists it.
    if (owner_)
        owner_->Remove(this);
}

void DemoRow::Reflect(engine::TypeBuilder<DemoRow>& t) {
    t.Name("DemoRow").Namespace("com.kestrune.driftgame.ui").Base<ui::IContext>();
    t.Field("_Name", &DemoRow::_Name);
    t.Method("RemovePressed", &DemoRow::RemovePressed);
}

void DemoBadge::Reflect(engine::TypeBuilder<DemoBadge>& t) {
    t.Name("DemoBadge").Namespace("com.kestrune.driftgame.ui").Base<ui::IContext>();
    t.Field("_Text", &DemoBadge::_Text);
}

void DemoCard::Reflect(engine::TypeBuilder<DemoCard>& t) {
    t.Name("DemoCard").Namespace("com.kestrune.driftgame.ui").Base<ui::IContext>();
    t.Field("_CardName", &DemoCard::_CardName);
    t.Field("_Badge", &DemoCard::_Badge);
}

ListsDemoContext::ListsDemoContext()
    : _Title("Lists"), _SelectedCard(""), _CentredLevel(""), _InView(""), _RowCount(0) {
    // The rows have to come first: the mixed strip below takes rows_[0] to rows_[2].
    for (int i = 0; i < 6; ++i)
        AddRow();
    for (int i = 0; i < 8; ++i) {
        cards_.push_back(std::make_unique<DemoCard>(kCardNames[i], kBadges[i % 3]));
        _Cards.List().Add(cards_.back().get());
    }
    for (int i = 0; i < 10; ++i) {
        levels_.push_back(std::make_unique<DemoRow>(nullptr, std::to_string(i + 1)));
        _Levels.List().Add(levels_.back().get());
    }
    // Alternates rows and badges: Row 1, x2, Row 2, NEW, Row 3, x4.
    for (int i = 0; i < 3; ++i) {
        badges_.push_back(
            std::make_unique<DemoBadge>(i == 1 ? "NEW" : "x" + std::to_string(i + 2)));
        _Mixed.List().Add(rows_[static_cast<std::size_t>(i)].get());
        _Mixed.List().Add(badges_.back().get());
    }
}

// Bindings still attached to the holders are told by the holders as they go.
ListsDemoContext::~ListsDemoContext() = default;

void ListsDemoContext::Reflect(engine::TypeBuilder<ListsDemoContext>& t) {
    t.Name("ListsDemoContext").Namespace("com.kestrune.driftgame.ui").Base<ui::IContext>();
    t.Field("_Title", &ListsDemoContext::_Title);
    t.Field("_Rows", &ListsDemoContext::_Rows);
    t.Field("_PooledRows", &ListsDemoContext::_PooledRows);
    t.Field("_Mixed", &ListsDemoContext::_Mixed);
    t.Field("_Cards", &ListsDemoContext::_Cards);
    t.Field("_Levels", &ListsDemoContext::_Levels);
    t.Field("_ChosenCard", &ListsDemoContext::_ChosenCard);
    t.Field("_ChosenLevel", &ListsDemoContext::_ChosenLevel);
    t.Field("_SelectedCard", &ListsDemoContext::_SelectedCard);
    t.Field("_CentredLevel", &ListsDemoContext::_CentredLevel);
    t.Field("_InView", &ListsDemoContext::_InView);
    t.Field("_RowCount", &ListsDemoContext::_RowCount);
    t.Method("AddRow", &ListsDemoContext::AddRow);
    t.Method("RemoveLastRow", &ListsDemoContext::RemoveLastRow);
    t.Method("SortRows", &ListsDemoContext::SortRows);
    t.Method("NextCard", &ListsDemoContext::NextCard);
    t.Method("ChooseLevel", &ListsDemoContext::ChooseLevel);
    t.Method("CardSelected", &ListsDemoContext::CardSelected);
    t.Method("LevelCentred", &ListsDemoContext::LevelCentred);
    t.Method("RowInView", &ListsDemoContext::RowInView);
}

DemoRow& ListsDemoContext::MakeRow() {
    // The number comes from a running count, not from the rows on show, so names are not reused:
    // with Row 6 removed, the next row is Row 7.
    ++made_;
    rows_.push_back(std::make_unique<DemoRow>(this, "Row " + std::to_string(made_)));
    return *rows_.back();
}

void ListsDemoContext::AddRow() {
    // The pooled list holds eight rows; the page keeps to that.
    if (shown_.size() >= 8)
        return;
    DemoRow& row = MakeRow();
    shown_.push_back(&row);
    _Rows.List().Add(&row);
    _PooledRows.List().Add(&row);
    _RowCount.Value(static_cast<int>(shown_.size()));
}

void ListsDemoContext::Remove(DemoRow* row) {
    auto it = std::find(shown_.begin(), shown_.end(), row);
    // A null row, or one already removed, is not in shown_ and stops here, so a repeated call
    // changes nothing.
    if (it == shown_.end())
        return;
    shown_.erase(it);
    _Rows.List().Remove(row);
    _PooledRows.List().Remove(row);
    // The first three rows also stand in the mixed strip and have to leave it too.
    _Mixed.List().Remove(row);
    _RowCount.Value(static_cast<int>(shown_.size()));
}

void ListsDemoContext::RemoveLastRow() {
    if (!shown_.empty())
        Remove(shown_.back());
}

// Names compare as text, so "Row 10" sorts before "Row 2". shown_ keeps the order of adding, so
// RemoveLastRow still takes the newest remaining row, wherever sorting has put it on screen.
void ListsDemoContext::SortRows() {
    // Sorted by name, each pushed to the top in turn: the screen shows them in reverse.
    const auto byName = [](DemoRow* a, DemoRow* b) { return a->name() < b->name(); };
    _Rows.List().Sort(byName);
    _PooledRows.List().Sort(byName);
}

void ListsDemoContext::NextCard() {
    const auto it = std::find_if(cards_.begin(), cards_.end(),
                                 [this](const auto& c) { return c.get() == selectedCard_; });
    // With nothing selected yet the search fails and the first card is taken; after the last of
    // the eight, (7 + 1) % 8 wraps to 0. selectedCard_ moves on only in CardSelected, so a second
    // press before that report asks for the same card again.
    const std::size_t next = it == cards_.end() ? 0 : (it - cards_.begin() + 1) % cards_.size();
    _ChosenCard.Value(cards_[next].get());
}

void ListsDemoContext::ChooseLevel() {
    // Index 6 is the level named "7", since names start at 1.
    _ChosenLevel.Value(ui::BindUtils::TweenBind<ui::IContext*>(levels_[6].get(), true));
}

void ListsDemoContext::CardSelected(ui::IContext* card) {
    for (const auto& c : cards_) {
        // Matching against the owned cards recovers the concrete type without a cast. A null or
        // foreign context matches nothing and leaves the last selection standing.
        if (c.get() == card) {
            selectedCard_ = c.get();
            _SelectedCard.Value(c->_CardName.CachedValue());
        }
    }
}

void ListsDemoContext::LevelCentred(ui::IContext* level) {
    for (const auto& l : levels_) {
        if (l.get() == level) {
            centredLevel_ = l.get();
            _CentredLevel.Value("Level " + l->name());
        }
    }
}

void ListsDemoContext::RowInView(ui::IContext* row) {
    // Searches every row ever made, so a report about a row that has just been removed still finds
    // its name.
    for (const auto& r : rows_) {
        if (r.get() == row)
            _InView.Value(r->name());
    }
}

void UIListsDemoController::Reflect(engine::TypeBuilder<UIListsDemoController>& t) {
    t.Name("UIListsDemoController").Namespace("com.kestrune.driftgame.ui").Base<ui::UIBinding>();
    t.ReadOnlyProperty("Lists", &UIListsDemoController::Lists);
}

void UIListsDemoController::Awake() {
    lists_ = std::make_unique<ListsDemoContext>();
}

void RegisterUIListsDemoTypes() {
    // Brings in the UI toolkit, widget and value binding types that this page needs as well.
    RegisterUIDemoTypes();
    ui::RegisterListAndScrollTypes();
    engine::RegisterTypes<DemoRow, DemoBadge, DemoCard, ListsDemoContext>();
    engine::RegisterComponent<UIListsDemoController>();
}

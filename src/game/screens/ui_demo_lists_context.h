#pragma once

// The lists page of the UI demo (drift --ui-demo lists): rows in an unpooled and a pooled list
// binding, a polymorphic strip of rows and badges, a carousel of cards (each showing a spawned
// badge) and a strip of levels that centres on the level in the middle. Buttons add, remove
// and sort rows, pick the next card and jump to a level; every row removes itself with its own
// button. The layout (assets/ui/UIDemoLists.json) binds to it by name.

#include <memory>
#include <string>
#include <vector>

#include "game/ui/context.h"
#include "game/ui/context_list.h"
#include "game/ui/context_property.h"
#include "game/ui/tween_bind.h"
#include "game/ui/ui_binding.h"
#include "platform/reflect/reflect.h"

class ListsDemoContext;

// A row (also a level of the level strip): its name and a button that removes it.
class DemoRow : public com::kestrune::ui::ContextBase<DemoRow> {
public:
    DemoRow(ListsDemoContext* owner, std::string name);
    com::kestrune::ui::ContextSetter<std::string> _Name;
    void RemovePressed();
    const std::string& name() const { return name_; }

    static void Reflect(engine::TypeBuilder<DemoRow>& t);

private:
    ListsDemoContext* owner_;
    std::string name_;
};

// A badge in the polymorphic strip.
class DemoBadge : public com::kestrune::ui::ContextBase<DemoBadge> {
public:
    explicit DemoBadge(std::string text) : _Text(std::move(text)) {}
    com::kestrune::ui::ContextSetter<std::string> _Text;
    static void Reflect(engine::TypeBuilder<DemoBadge>& t);
};

// A carousel card: a title and the name of the badge its spawner shows.
class DemoCard : public com::kestrune::ui::ContextBase<DemoCard> {
public:
    DemoCard(std::string title, std::string badge)
        : _CardName(std::move(title)), _Badge(std::move(badge)) {}
    com::kestrune::ui::ContextSetter<std::string> _CardName;
    com::kestrune::ui::ContextSetter<std::string> _Badge;
    static void Reflect(engine::TypeBuilder<DemoCard>& t);
};

class ListsDemoContext : public com::kestrune::ui::ContextBase<ListsDemoContext> {
public:
    ListsDemoContext();
    ~ListsDemoContext() override;

    com::kestrune::ui::ContextSetter<std::string> _Title;
    com::kestrune::ui::ContextListContainer<DemoRow> _Rows;
    com::kestrune::ui::ContextListContainer<DemoRow> _PooledRows;
    com::kestrune::ui::ContextListContainer<com::kestrune::ui::IContext> _Mixed;
    com::kestrune::ui::ContextListContainer<DemoCard> _Cards;
    com::kestrune::ui::ContextListContainer<DemoRow> _Levels;
    com::kestrune::ui::ContextSetter<com::kestrune::ui::IContext*> _ChosenCard;
    com::kestrune::ui::ContextSetter<com::kestrune::ui::TweenBind<com::kestrune::ui::IContext*>>
        _ChosenLevel;
    com::kestrune::ui::ContextSetter<std::string> _SelectedCard;
    com::kestrune::ui::ContextSetter<std::string> _CentredLevel;
    com::kestrune::ui::ContextSetter<std::string> _InView;
    com::kestrune::ui::ContextSetter<int> _RowCount;

    // Buttons.
    void AddRow();
    void RemoveLastRow();
    void SortRows();
    void NextCard();
    void ChooseLevel();
    // Reports of the carousel, the level strip and the row list.
    void CardSelected(com::kestrune::ui::IContext* card);
    void LevelCentred(com::kestrune::ui::IContext* level);
    void RowInView(com::kestrune::ui::IContext* row);

    void Remove(DemoRow* row);
    const std::vector<DemoRow*>& rows() const { return shown_; }
    DemoCard* selectedCard() const { return selectedCard_; }
    DemoRow* centredLevel() const { return centredLevel_; }
    DemoRow* level(int i) const { return levels_[static_cast<std::size_t>(i)].get(); }
    DemoCard* card(int i) const { return cards_[static_cast<std::size_t>(i)].get(); }

    static void Reflect(engine::TypeBuilder<ListsDemoContext>& t);

private:
    DemoRow& MakeRow();

    std::vector<std::unique_ptr<DemoRow>> rows_;  // every row made; they outlive their UI
    std::vector<DemoRow*> shown_;
    std::vector<std::unique_ptr<DemoBadge>> badges_;
    std::vector<std::unique_ptr<DemoCard>> cards_;
    std::vector<std::unique_ptr<DemoRow>> levels_;
    DemoCard* selectedCard_ = nullptr;
    DemoRow* centredLevel_ = nullptr;
    int made_ = 0;
};

class UIListsDemoController : public com::kestrune::ui::UIBinding {
public:
    UIListsDemoController() = default;
    UIListsDemoController(const UIListsDemoController& other) : UIBinding(other) {}

    ListsDemoContext* Lists() const { return lists_.get(); }
    void Awake() override;

    static void Reflect(engine::TypeBuilder<UIListsDemoController>& t);

private:
    std::unique_ptr<ListsDemoContext> lists_;
};

// Registers the lists page's types (and the list, carousel and snapping components).
void RegisterUIListsDemoTypes();

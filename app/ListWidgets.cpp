/*
 * Drives the small widgets of lists and forms, each an independent component that keeps its state
 * on itself and in the objects it controls. The three card lists share one pass,
 * CardListLayout::Layout, and differ only in the measures they pass to it; after Start a list is
 * arranged again only when ResizeIt is called. The list box and the switch look up their children
 * by name at Start and do nothing for those they did not find. The recolourer and the feedback
 * timer work from Update instead.
 */
#include "app/ListWidgets.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Shadow.h"

namespace {

platform::Text* TextOfChild(platform::GameObject* g, std::string_view path) {
    platform::Transform* t = g->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<platform::Text>() : nullptr;
}

}  // namespace

// Copies the children into childs, sorts that copy, then writes the order back as sibling indices
// and positions. With rows of 45 from -22.5, cards A (active), B (inactive) and C (active) end as
// A, C, B at -22.5, -67.5 and -112.5, in content 90 high. Inactive cards are placed too, but add
// no height.
void CardListLayout::Layout(float width, float heightPerActive, float rowPitch, float firstRow) {
    platform::Transform* content = transform();
    childs.clear();
    for (int i = 0; i < content->childCount(); ++i) {
        platform::Transform* child = content->GetChild(i);
        childs.emplace_back(child);
        if (child->gameObject()->activeSelf()) ++activeItemCountInContent;
    }
    platform::EnsureRectTransform(gameObject())
        ->SetSizeDelta({width, static_cast<float>(activeItemCountInContent) * heightPerActive});
    // Active children move ahead of inactive ones; each group keeps its order.
    for (std::size_t pass = 1; pass < childs.size(); ++pass)
        for (std::size_t j = childs.size() - 1; j >= 1; --j) {
            // Each pass runs from the end and lifts an active card over an inactive one before it.
            // Equal neighbours do not swap, which keeps the order within each group. Lists of
            // fewer than two children never enter the loops, so size() - 1 cannot wrap below zero.
            bool active = childs[j] && childs[j]->gameObject()->activeSelf();
            bool before = childs[j - 1] && childs[j - 1]->gameObject()->activeSelf();
            if (active && !before) std::swap(childs[j], childs[j - 1]);
        }
    for (std::size_t i = 0; i < childs.size(); ++i) {
        if (!childs[i]) continue;
        childs[i]->SetSiblingIndex(static_cast<int>(i));
        if (auto* rect = platform::EnsureRectTransform(childs[i]->gameObject()))
            rect->SetAnchoredPosition({0.f, firstRow - static_cast<float>(i) * rowPitch});
    }
    // The count at the top adds to whatever is here, so a value left over would make the next pass
    // size the content too tall.
    activeItemCountInContent = 0;
}

void ResizeScrollRectContent::ResizeIt(std::int32_t rowHeight) {
    auto h = static_cast<float>(rowHeight);
    Layout(164, h, h, -22.5f);
}

void ResizeScrollRectContentDetail::ResizeIt() { Layout(800, 250, 250, -125); }

void ResizeScrollRectContentOffer::ResizeIt() { Layout(600, 60, 60, -30); }

void ListBox::Start() {
    selection = TextOfChild(gameObject(), "SelectionButton/tRoomType");
    if (platform::Transform* items = transform()->Find("List-Items")) {
        listBox = items->gameObject();
        listBox->SetActive(false);
    }
}

void ListBox::ShowListBox() {
    if (listBox) listBox->SetActive(!listBox->activeSelf());
}

void ListBox::SelectItem(platform::Text* item) {
    if (!item) return;
    // Only the caption is taken here; the value comes from SelectedItemValue. An item has to
    // trigger both calls for selectedText and selectedValue to describe the same choice.
    if (selection) selection->text = item->text;
    selectedText = item->text;
    if (listBox) listBox->SetActive(false);
}

void ListBox::SelectedItemValue(platform::GameObject* item) {
    // An item without a ComboItemScript, or a null item, leaves the previous value in place.
    if (auto* value = item ? item->GetComponent<ComboItemScript>() : nullptr) selectedValue = value->Value;
}

// With realTimeUpdate on this repeats every frame, so a colour that other code gives an untagged
// object is soon overwritten, while a change to its alpha survives.
void MasterSkinManager::UpdateColors() {
    auto recolour = [](platform::Color& target, const platform::Color& skin) {
        target = {skin.r, skin.g, skin.b, target.a};
    };
    for (platform::Image* image : platform::FindObjectsOfType<platform::Image>())
        if (!image->CompareTag("IgnoreMasterColor")) recolour(image->color, masterImageColor);
    for (platform::Text* text : platform::FindObjectsOfType<platform::Text>())
        if (!text->CompareTag("IgnoreMasterColor")) recolour(text->color, masterTextColor);
    for (platform::Shadow* shadow : platform::FindObjectsOfType<platform::Shadow>())
        if (!shadow->CompareTag("IgnoreMasterColor")) recolour(shadow->effectColor, masterTextShadowColor);
}

void InputBlock::Update() {
    auto& input = platform::InputSystem::Get();
    if (input.PointerHeld()) platform::Log::Info("adsad");
    pressed = input.PointerWentDown();
    if (input.PointerHeld() && input.PointerWentUp()) platform::Log::Info("works");
}

void InputBlock::Double() { platform::Log::Info("Double click"); }

void InputNavigator::Start() { system = platform::EventSystem::current(); }

void InputNavigator::ChangeInputField() {
    if (!system) return;
    platform::GameObject* selected = system->currentSelectedGameObject();
    auto* from = selected ? selected->GetComponent<platform::Selectable>() : nullptr;
    platform::Selectable* next = from ? from->FindSelectableOnDown() : nullptr;
    // With nothing selected, or no control below it, the focus stays where it is.
    if (!next) return;
    if (auto* field = dynamic_cast<platform::InputField*>(next)) {
        platform::PointerEventData click(system);
        field->OnPointerClick(click);
    }
    system->SetSelectedGameObject(next->gameObject());
}

void GUIHelperScript::Start() {
    auto* text = GetComponent<platform::Text>();
    if (!text || CharacterCount < 0) return;
    auto limit = static_cast<std::size_t>(CharacterCount);
    // Length is counted in UTF-16 units rather than bytes, so a letter such as "ü" counts once. At
    // a limit of 30, a text of 30 units stays whole and one of 31 becomes its first 30 plus "...",
    // 33 in all.
    if (platform::Utf16Length(text->text) > limit) text->text = platform::Utf16Prefix(text->text, limit) + "...";
}

void Switch::Start() {
    if (platform::Transform* on = transform()->Find("Text-ON")) txt_ON = on->gameObject();
    if (platform::Transform* off = transform()->Find("Text-OFF")) txt_OFF = off->gameObject();
}

void Switch::OnChangeValue(const platform::Scrollbar& bar) {
    // Values between the two ends switch nothing, so the last label stays up while the handle
    // travels.
    if (bar.value() == 0.f) {
        if (txt_OFF) txt_OFF->SetActive(true);
        if (txt_ON) txt_ON->SetActive(false);
    } else if (bar.value() == 1.f) {
        if (txt_ON) txt_ON->SetActive(true);
        if (txt_OFF) txt_OFF->SetActive(false);
    }
}

void Slider360::SetValue(float v) {
    // Takes a fraction whether or not percent is set: 0.25 fills a quarter of the ring, and
    // percent only makes the label show 25 instead of 0.25.
    value = platform::Mathf::Clamp01(v);
    if (foreground) foreground->SetFillAmount(value);
    if (thumbSign) thumbSign->transform()->SetLocalEulerAngles({0, 0, value * 360.f});
    if (label) label->text = platform::Culture::Current().FormatComposite(format, {percent ? value * 100.f : value});
}

void Slider360::OnDrag(platform::PointerEventData& data) {
    platform::Vector3 centre = transform()->position();
    platform::Vector2 d{centre.x - data.position.x, centre.y - data.position.y};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A pointer exactly on the centre has no direction, and the division below would be by zero.
    if (length == 0.f) return;
    d = {d.x / length, d.y / length};
    // The angle from straight down; the turn runs clockwise from the top.
    float a = std::acos(platform::Mathf::Clamp(-d.y, -1.f, 1.f)) * 180.f / 3.14159265358979f;
    // acos yields only 0 to 180, so the side decides the half. d runs from the pointer to the
    // centre, so d.x > 0 means the pointer is on the left. Due right gives a = 90, e = 90 and a
    // fill of 0.25; due left also gives a = 90, but e = 270 and a fill of 0.75.
    float e = d.x > 0 ? 360.f - a : a;
    value = percent ? e * 100.f / 360.f : e / 360.f;
    if (foreground) foreground->SetFillAmount(e / 360.f);
    if (label) label->text = platform::Culture::Current().FormatComposite(format, {value});
    if (thumbSign) thumbSign->transform()->SetLocalEulerAngles({0, 0, d.x > 0 ? a : -a});
}

void DynamicGrid::OnRectTransformDimensionsChange() {
    ChangeGridSize(platform::Screen::orientation() == platform::ScreenOrientation::LandscapeLeft ? 2.f : 1.f);
}

void DynamicGrid::ChangeGridSize(float columns) {
    auto* grid = GetComponent<platform::GridLayoutGroup>();
    auto* rect = platform::GetRectTransform(gameObject());
    if (!grid || !rect || columns <= 0) return;
    // A rect 800 wide with two columns gives cells of 400 by 225.
    float w = rect->rect().width / columns;
    grid->cellSize = {w, w * 9.f / 16.f};
}

ResourceReference* ResourceReference::Find() {
    platform::GameObject* g = platform::GameObject::Find("Resources");
    return g ? g->GetComponent<ResourceReference>() : nullptr;
}

void ResponseFeedBackScript::Update() {
    bool shown = ResponseFeedBack && ResponseFeedBack->activeSelf();
    // A feedback shown again gets its full time.
    if (shown && !wasShown_) timeLeft = 3;
    timeLeft -= platform::Engine::Current().deltaTime();
    if (shown && timeLeft < 0) {
        ResponseFeedBack->SetActive(false);
        timeLeft = 3;
    }
    // Read afresh, since the block above may just have hidden the object; the next showing then
    // counts as a new one.
    wasShown_ = ResponseFeedBack && ResponseFeedBack->activeSelf();
}

void LookAtMe::Update() {
    if (platform::Camera* camera = platform::Camera::main()) transform()->LookAt(camera->transform()->position());
}

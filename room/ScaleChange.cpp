/*
 * Checks typed room edges in centimetres and turns them into a room, in two separate ways.
 * ChangeKareOdaPanel and ChangeLOdaPanel pass the edge texts to RoomRepository, close their panel
 * and go to the 3D view. CreateKRoom and CreateLRoom store the edges in scalex, scalez, scalea and
 * scaleb, from which BuildTemplate clones and lays out a template. The remaining methods switch
 * between panels and clear the warning.
 */
#include "room/ScaleChange.h"

#include "app/Localization.h"
#include "backend/records/Thousandths.h"
#include "editor/GUIScript.h"
#include "platform/culture/Culture.h"
#include "projects/Repository.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// The values index both message arrays in Report, so a new problem needs a text at the same place
// in each.
enum class Problem { Missing, Below100, ShortEdge, TooLarge };

std::string Language() {
    // Without the package or its component the language falls back to Turkish.
    if (GameObject* package = GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* localization = package->GetComponent<Localization>()) return localization->DefaultLanguage;
    return "TR";
}

// Other languages leave the error line as it was.
void Report(platform::Text* line, Problem p) {
    if (!line) return;
    const std::string language = Language();
    static const char* const kTurkish[] = {"Lütfen uzunluk değeri giriniz.", "Uzunluk değerleri 100cmden küçük olamaz",
                                           "Kısa kenar uzun kenardan uzun olamaz.", "Uzunluk değeri çok büyük."};
    static const char* const kEnglish[] = {"Please enter length value.", "Length values can't be smaller than 100cm.",
                                           "Short edge can't be longer than long edge.", "Length value is too large."};
    if (language == "TR") line->text = kTurkish[static_cast<int>(p)];
    else if (language == "EN") line->text = kEnglish[static_cast<int>(p)];
}

// An edge whose corners (half the edge, in metres) cannot be stored as 32-bit thousandths.
bool TooLarge(std::initializer_list<float> centimetres) {
    for (float cm : centimetres)
        if (!ZAV::Data::FitsThousandths(static_cast<double>(cm) / 100.0)) return true;
    return false;
}

// Keeps missing or unreadable input apart from a real 0, so that it can be reported as Missing.
// The number is read in the device's format.
std::optional<float> Number(const platform::Text* t) {
    if (!t || t->text.empty()) return std::nullopt;
    return platform::Culture::Current().ParseFloat(t->text);
}

void Show(const platform::Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void SetWarning(const platform::Ref<platform::Text>& t, const std::string& text) {
    if (t) t->text = text;
}

RoomRepository* Rooms() {
    GameObject* g = GameObject::Find("Repository");
    return g ? g->GetComponent<RoomRepository>() : nullptr;
}

GUIScript* Screen() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
}

// The 3D furnishing mode, seen from the default view.
void ToFurnishing() {
    if (GameObject* ui = GameObject::Find("InGameUI"))
        if (auto* modes = ui->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
    if (GameObject* camera = GameObject::Find("Main Camera"))
        if (auto* orbit = camera->GetComponent<TBOrbit>()) orbit->ResetView();
}

std::string FieldText(const platform::Ref<platform::InputField>& f) { return f ? f->text() : std::string(); }

// Unlike Number, this turns unreadable text into 0, which the callers then refuse as below 100.
float Parsed(const platform::Ref<platform::InputField>& f) {
    return platform::Culture::Current().ParseFloat(FieldText(f)).value_or(0.f);
}

void Clear(std::initializer_list<platform::InputField*> fields) {
    for (auto* f : fields)
        if (f) f->SetText("");
}

}  // namespace

void ScaleChange::OpenRoomCreatePanel() {
    Show(RoomCreatePanel, true);
    SetWarning(warningText, "");
}
void ScaleChange::CloseRoomCreatePanel() {
    Show(RoomCreatePanel, false);
    SetWarning(warningText, "");
}
// The confirmation takes the place of the create panel, and closing it brings that panel back.
void ScaleChange::OpenAreYouSureRoomCreatePanelL() {
    Show(RoomCreatePanel, false);
    Show(areYouSureRoomCreatePanelL, true);
}
void ScaleChange::CloseAreYouSureRoomCreatePanelL() {
    Show(RoomCreatePanel, true);
    Show(areYouSureRoomCreatePanelL, false);
}
void ScaleChange::OpenAreYouSureRoomCreatePanelK() {
    Show(RoomCreatePanel, false);
    Show(areYouSureRoomCreatePanelK, true);
}
void ScaleChange::CloseAreYouSureRoomCreatePanelK() {
    Show(RoomCreatePanel, true);
    Show(areYouSureRoomCreatePanelK, false);
}
void ScaleChange::OpenKareOdaPanel() {
    Show(FirstPanel, false);
    if (RoomRepository* rooms = Rooms()) rooms->LoadRectengularRoom();
}
void ScaleChange::OpenLOdaPanel() {
    Show(FirstPanel, false);
    if (RoomRepository* rooms = Rooms()) rooms->LoadRoomL();
}
void ScaleChange::ReturnFirstPanel() {
    Show(LOdaPanel, false);
    Show(KareOdaPanel, false);
    Show(FirstPanel, true);
    SetWarning(warningText, "");
}

void ScaleChange::ChangeKareOdaPanel() {
    auto a = Number(RectengularEdgeA.get()), b = Number(RectengularEdgeB.get());
    // Number gives a value only for an existing text, so past this line both edge fields can be
    // dereferenced.
    if (!a || !b) return Report(RectengularRoomError.get(), Problem::Missing);
    if (TooLarge({*a, *b})) return Report(RectengularRoomError.get(), Problem::TooLarge);
    if (*a < 100 || *b < 100) return Report(RectengularRoomError.get(), Problem::Below100);
    if (RoomRepository* rooms = Rooms()) rooms->ChangeRectengularRoom(RectengularEdgeA->text, RectengularEdgeB->text);
    if (GUIScript* screen = Screen()) screen->CloseRectengularRoomPanel();
    ToFurnishing();
    // Reached only on success, so an earlier error message stays until valid edges are entered.
    if (RectengularRoomError) RectengularRoomError->text = "";
}

void ScaleChange::ChangeLOdaPanel() {
    auto a = Number(LEdgeA.get()), b = Number(LEdgeB.get()), c = Number(LEdgeC.get()), d = Number(LEdgeD.get());
    if (!a || !b || !c || !d) return Report(LRoomError.get(), Problem::Missing);
    if (TooLarge({*a, *b, *c, *d})) return Report(LRoomError.get(), Problem::TooLarge);
    // c must be strictly shorter than a, and d than b. This comes before the minimum check, so a =
    // 90 with c = 95 is reported as a short-edge problem.
    if (*c >= *a || *d >= *b) return Report(LRoomError.get(), Problem::ShortEdge);
    if (*a < 100 || *c < 100 || *b < 100 || *d < 100) return Report(LRoomError.get(), Problem::Below100);
    if (RoomRepository* rooms = Rooms()) rooms->ChangeLRoom(LEdgeA->text, LEdgeB->text, LEdgeC->text, LEdgeD->text);
    if (GUIScript* screen = Screen()) screen->CloseLRoomPanel();
    ToFurnishing();
    if (LRoomError) LRoomError->text = "";
}

void ScaleChange::CreateLRoom() {
    // Both confirmations close before any check, so they are gone on the early returns as well.
    Show(areYouSureRoomCreatePanelL, false);
    Show(areYouSureRoomCreatePanelK, false);
    // Empty fields leave the other entries in place, while the size errors below clear all four.
    if (FieldText(LOdaxIF).empty() || FieldText(LOdayIF).empty() || FieldText(LOdaaIF).empty() ||
        FieldText(LOdabIF).empty())
        return SetWarning(warningText, "Ölçü Alanları Boş Bırakılamaz !");
    scalex = Parsed(LOdaxIF), scalez = Parsed(LOdayIF), scalea = Parsed(LOdaaIF), scaleb = Parsed(LOdabIF);
    if (scalex < 100 || scalez < 100 || scalea < 100 || scaleb < 100) {
        SetWarning(warningText, "100cm Altında Değer Girilemez !");
        return Clear({LOdaxIF.get(), LOdayIF.get(), LOdaaIF.get(), LOdabIF.get()});
    }
    // Both a and b are held against both x and z: with x = 400 and z = 300, a = 350 is refused
    // although it is below x. Equal values pass.
    if (scalez < scaleb || scalex < scalea || scalez < scalea || scalex < scaleb) {
        SetWarning(warningText, "a,b Değerleri x,y Değerlerinden Küçük Olmalıdır !");
        return Clear({LOdaxIF.get(), LOdayIF.get(), LOdaaIF.get(), LOdabIF.get()});
    }
    BuildTemplate();
    Clear({LOdaxIF.get(), LOdayIF.get(), LOdaaIF.get(), LOdabIF.get()});
    SetWarning(warningText, "");
    ReturnFirstPanel();
    Show(RoomCreatePanel, false);
}

void ScaleChange::CreateKRoom() {
    Show(areYouSureRoomCreatePanelL, false);
    Show(areYouSureRoomCreatePanelK, false);
    if (FieldText(KOdaxIF).empty() || FieldText(KOdayIF).empty())
        return SetWarning(warningText, "Ölçü Alanları Boş Bırakılamaz !");
    scalex = Parsed(KOdaxIF), scalez = Parsed(KOdayIF);
    if (scalex < 100 || scalez < 100) {
        SetWarning(warningText, "100cm Altında Değer Girilemez !");
        return Clear({KOdaxIF.get(), KOdayIF.get()});
    }
    // A rectangle is an L without a notch: x - a and z - b become 0, so pieces 6, 7 and 9 shrink
    // to nothing.
    scalea = scalex, scaleb = scalez;
    BuildTemplate();
    Clear({KOdaxIF.get(), KOdayIF.get()});
    SetWarning(warningText, "");
    ReturnFirstPanel();
    Show(RoomCreatePanel, false);
}

// The template's pieces scaled by the edges in metres and placed in scene units (5 to
// the metre).
void ScaleChange::BuildTemplate() {
    const float x = scalex / 100, z = scalez / 100, a = scalea / 100, b = scaleb / 100;
    // Checked before anything is destroyed, so a missing or incomplete template leaves the old
    // room standing. Child indices up to 9 are used below.
    if (!LOdaPrefab || LOdaPrefab->transform()->childCount() < 10) return;
    // Collecting the old rooms before the new one is cloned keeps the new one out of this list.
    for (GameObject* old : GameObject::FindGameObjectsWithTag("Scene")) platform::Object::Destroy(old);
    GameObject* room = platform::Instantiate(*LOdaPrefab, Vector3{}, platform::Quaternion::identity());
    std::string name = room->name();
    // Instantiate adds this 7-character suffix; removing it gives the room the template's own
    // name.
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    room->SetName(name);
    if (GameObject* objects = GameObject::Find("SceneObjects")) room->transform()->SetParent(objects->transform(), false);
    // Set after the parenting, because the position is relative to SceneObjects when that exists.
    room->transform()->SetLocalPosition({17.5f, -12, 15.6f});
    if (GameObject* camera = GameObject::Find("Main Camera"))
        if (auto* orbit = camera->GetComponent<TBOrbit>()) orbit->target = room->transform()->GetChild(0);
    struct Piece {
        int child;
        Vector3 scale, position;
    };
    // The pieces meet end to end if one spans 10 units at scale 1. With x = 4, z = 3, a = 2, b =
    // 1, piece 3 stands at (-15, 0, 10) and runs from z = 0 to 20. Piece 5 lies at (-10, 0, 0) and
    // runs from x = -15 to -5, where piece 6 stands at (-5, 0, -10).
    const Piece pieces[] = {{2, {z, 1, 1}, {0, 0, 5 * x}},
                            {4, {x, 1, 1}, {5 * z, 0, 0}},
                            {3, {a, 1, 1}, {-5 * z, 0, 5 * (x - a)}},
                            {5, {b, 1, 1}, {5 * (b - z), 0, 5 * x - 10 * a}},
                            {6, {x - a, 1, 1}, {10 * b - 5 * z, 0, -5 * a}},
                            {7, {z - b, 1, 1}, {5 * b, 0, -5 * x}},
                            {8, {z, 1, a}, {0, -5, 5 * (x - a)}},
                            {9, {z - b, 1, x - a}, {5 * b, -5, -5 * a}}};
    // Children 0 and 1 keep the template's own scale and position.
    for (const Piece& p : pieces) {
        platform::Transform* t = room->transform()->GetChild(p.child);
        t->SetLocalScale(p.scale);
        t->SetLocalPosition(p.position);
    }
}

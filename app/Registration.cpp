/*
 * Runs the sign-up form: it fills the country, city and county pickers from backend lists, then
 * checks the input and posts the registration. Opening a picker reuses its cards or starts a
 * routine that loads them. Clicking a card stores its id, closes its picker and, for a country or
 * city, clears the lists below it, so those load again for the new choice. CreateNewUser starts
 * Validate, which shows the first failed check or hands the user to RegisterNewUser. The list
 * loads and the registration each clear one shared form before building their request.
 */
#include "app/Registration.h"

#include "app/PanelHandler.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "platform/json/JsonValue.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"

namespace {

using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

// Read from the settings on every call, so a changed language takes effect with the next text.
std::string Language() { return platform::StoredSettings::Instance().GetString("Dil"); }

// A missing object or a missing InputField reads as "", so Validate handles it like a field left
// blank.
std::string InputAt(std::string_view path) {
    platform::GameObject* g = platform::GameObject::Find(path);
    auto* input = g ? g->GetComponent<platform::InputField>() : nullptr;
    return input ? input->text() : std::string();
}

// The texts of a list load by language; other languages keep the caption.
void SetLoadingText(platform::Text* text, const char* turkish, const char* english) {
    if (!text) return;
    const std::string language = Language();
    if (language == "TR") text->text = turkish;
    else if (language == "EN") text->text = english;
}

// Cards already marked for destruction do not count. Destroyed cards can still be children for a
// while after ClearList, and without this test a picker opened right then would show the old list
// instead of loading the new one.
bool HasCards(const platform::Ref<platform::GameObject>& content) {
    if (!content) return false;
    for (int i = 0; i < content->transform()->childCount(); ++i)
        if (!content->transform()->GetChild(i)->gameObject()->IsDestroyRequested()) return true;
    return false;
}

// Counting upwards works because a destroyed card stays a child until later, which is also why
// HasCards checks for the mark. If children left at once, the indexes would shift and every second
// card would be skipped.
void DestroyCards(const platform::Ref<platform::GameObject>& content) {
    if (!content) return;
    for (int i = 0; i < content->transform()->childCount(); ++i)
        platform::Object::Destroy(content->transform()->GetChild(i)->gameObject());
}

void Show(const platform::Ref<platform::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// A "Result" array of the records, or nullopt when the reply is not an object holding one.
template <class T>
std::optional<std::vector<T>> ReadList(const platform::WebRequest& request) {
    auto reply = ReplyEnvelope::FromRequest(request);
    if (!reply) return std::nullopt;
    const platform::json::Value* result = reply->Result();
    if (!result || result->GetType() != platform::json::Value::Type::Array) return std::nullopt;
    return reply->ResultAs<std::vector<T>>();
}

// Null when the panel or its PanelHandler is absent, so callers test the result before use.
PanelHandler* LoginPanels() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<PanelHandler>() : nullptr;
}

}  // namespace

// The table is built on the first call and then shared, so the returned reference stays valid. A
// member added to the record needs its own Add line here to be filled from the reply.
const platform::json::RecordTable<Location::CountryList>& Location::CountryList::JsonFields() {
    using R = CountryList;
    static const auto table = platform::json::RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Name", &R::Name)
                                  .Add("AllowsBilling", &R::AllowsBilling)
                                  .Add("AllowsShipping", &R::AllowsShipping)
                                  .Add("TwoLetterIsoCode", &R::TwoLetterIsoCode)
                                  .Add("ThreeLetterIsoCode", &R::ThreeLetterIsoCode)
                                  .Add("NumericIsoCode", &R::NumericIsoCode)
                                  .Add("SubjectToVat", &R::SubjectToVat)
                                  .Add("Published", &R::Published)
                                  .Add("DisplayOrder", &R::DisplayOrder);
    return table;
}

const platform::json::RecordTable<Location::CityList>& Location::CityList::JsonFields() {
    using R = CityList;
    static const auto table = platform::json::RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("CountryId", &R::CountryId)
                                  .Add("Name", &R::Name)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("ErpCode", &R::ErpCode);
    return table;
}

const platform::json::RecordTable<Location::CountyList>& Location::CountyList::JsonFields() {
    using R = CountyList;
    static const auto table = platform::json::RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("CityId", &R::CityId)
                                  .Add("Name", &R::Name)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("ErpCode", &R::ErpCode)
                                  .Add("UpsId", &R::UpsId);
    return table;
}

// Clears the form shared through ZAVConnectionPool, so fields set for an earlier request are gone
// after this call. The headers come from the new empty form, with the verb added under "Method".
platform::WebHeaders RegistrationScript::FreshFormHeaders(const char* verb) {
    ZAVConnectionPool::ClearForm();
    platform::WebHeaders headers = ZAVConnectionPool::form->Headers();
    headers["Method"] = verb;
    return headers;
}

void RegistrationScript::GetCountryList() {
    // With cards present the panel opens at once and no request is made; otherwise LoadCountries
    // opens it when the list has arrived.
    if (HasCards(CountryListContent)) Show(CountryListPanel, true);
    else StartRoutine(LoadCountries());
}

void RegistrationScript::GetCityList() {
    if (HasCards(CityListContent)) Show(CityListPanel, true);
    else StartRoutine(LoadCities());
}

void RegistrationScript::GetCountyList() {
    // Unlike the other two pickers, this panel opens straight away and its cards appear once
    // LoadCounties has its reply.
    if (!HasCards(CountyListContent)) StartRoutine(LoadCounties());
    Show(CountyListPanel, true);
}

void RegistrationScript::CloseContents() {
    Show(CountryListPanel, false);
    Show(CityListPanel, false);
}

platform::Routine<> RegistrationScript::LoadCountries() {
    Show(Loading, true);
    SetLoadingText(LoadingText.get(), "Ülkeler Yükleniyor", "Loading Countries");
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + ZAV_URL::GET_COUNTRLIST, FreshFormHeaders("GET"));
    co_await request;
    std::optional<std::vector<Location::CountryList>> list;
    if (request->Error().empty()) list = ReadList<Location::CountryList>(*request);
    // An empty list also counts as success: the panel opens without cards, and the next
    // GetCountryList asks the backend again.
    if (list) {
        for (const auto& record : *list) CountryCardMapper(record);
        Show(CountryListPanel, true);
        Show(Loading, false);
        co_return;
    }
    // The failure text stays up for 1.5 seconds before the overlay goes; the picker stays closed
    // and no cards were added, so pressing it again retries.
    SetLoadingText(LoadingText.get(), "Ülkeler Yüklenemedi", "Loading Countries Failed");
    co_await platform::WaitForSeconds{1.5f};
    Show(Loading, false);
}

platform::Routine<> RegistrationScript::LoadCities() {
    Show(Loading, true);
    SetLoadingText(LoadingText.get(), "Şehirler Yükleniyor", "Loading Cities");
    // The country id ends the address. CountryID starts at 1, so cities can be listed before a
    // country has been picked.
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + ZAV_URL::GET_CITYLIST + std::to_string(CountryID),
                                             FreshFormHeaders("GET"));
    co_await request;
    std::optional<std::vector<Location::CityList>> list;
    if (request->Error().empty()) list = ReadList<Location::CityList>(*request);
    if (list) {
        for (const auto& record : *list) CityCardMapper(record);
        Show(CityListPanel, true);
        Show(Loading, false);
        co_return;
    }
    SetLoadingText(LoadingText.get(), "Şehirler Yüklenemedi", "Loading Cities Failed");
    co_await platform::WaitForSeconds{1.5f};
    Show(Loading, false);
}

platform::Routine<> RegistrationScript::LoadCounties() {
    auto request = platform::WebRequest::Get(ZAV_URL::baseURL() + ZAV_URL::GET_COUNTYLIST + std::to_string(CityID),
                                             FreshFormHeaders("GET"));
    co_await request;
    // A failed request or unreadable reply adds no cards, so HasCards stays false and the next
    // opening tries again.
    if (!request->Error().empty()) co_return;
    if (auto list = ReadList<Location::CountyList>(*request))
        for (const auto& record : *list) CountyCardMapper(record);
}

platform::GameObject* RegistrationScript::AddCard(platform::GameObject* content, const std::string& name) {
    if (!LocationPrefab || !content) return nullptr;
    platform::GameObject* card = platform::Instantiate(*LocationPrefab, content->transform());
    // Named after its place, so a script can pick it by path.
    card->SetName(name);
    if (platform::Transform* label = card->transform()->Find("Name"))
        if (auto* text = label->gameObject()->GetComponent<platform::Text>()) text->text = name;
    // Gives every card full size, whatever scale it has after being placed under the content.
    card->transform()->SetLocalScale({1, 1, 1});
    return card;
}

namespace {

// Accepts a null card, so the mappers can pass on AddCard's result untested. A null result means
// the card gets no click handler.
platform::Button* CardButton(platform::GameObject* card) {
    platform::Transform* background = card ? card->transform()->Find("BackGround") : nullptr;
    return background ? background->gameObject()->GetComponent<platform::Button>() : nullptr;
}

}  // namespace

void RegistrationScript::CountryCardMapper(const Location::CountryList& record) {
    platform::GameObject* card = AddCard(CountryListContent.get(), record.Name.value_or(""));
    auto* button = CardButton(card);
    if (!button) return;
    platform::Ref<RegistrationScript> self(this);
    // The id and name are copied because the record belongs to the loading routine's list, which
    // is gone by the time of a click. The Ref lets the handler notice that the component has been
    // destroyed.
    button->onClick.AddListener([self, id = record.Id, name = record.Name.value_or("")] {
        if (!self) return;
        self->CountryID = id;
        Show(self->CountryListPanel, false);
        if (self->CountryText) self->CountryText->text = name;
        // Cities and counties of the previous country go, so the next GetCityList loads with the
        // CountryID just stored.
        self->ClearList(true);
    });
}

void RegistrationScript::CityCardMapper(const Location::CityList& record) {
    platform::GameObject* card = AddCard(CityListContent.get(), record.Name.value_or(""));
    auto* button = CardButton(card);
    if (!button) return;
    platform::Ref<RegistrationScript> self(this);
    button->onClick.AddListener([self, id = record.Id, name = record.Name.value_or("")] {
        if (!self) return;
        self->CityID = id;
        Show(self->CityListPanel, false);
        if (self->CityText) self->CityText->text = name;
        // Only the counties depend on the city, so the city cards stay for another choice.
        self->ClearList(false);
    });
}

void RegistrationScript::CountyCardMapper(const Location::CountyList& record) {
    platform::GameObject* card = AddCard(CountyListContent.get(), record.Name.value_or(""));
    auto* button = CardButton(card);
    if (!button) return;
    platform::Ref<RegistrationScript> self(this);
    button->onClick.AddListener([self, id = record.Id, name = record.Name.value_or("")] {
        if (!self) return;
        self->CountyID = id;
        Show(self->CountyListPanel, false);
        if (self->CountyText) self->CountyText->text = name;
    });
}

// True after a country pick clears cities and counties; false after a city pick clears the
// counties alone.
void RegistrationScript::ClearList(bool Country) {
    if (Country) DestroyCards(CityListContent);
    DestroyCards(CountyListContent);
}

// The text is taken by value because the routine outlives the caller's expression. Callers await
// it, so their next step runs after the message has been up for 1.5 seconds and the panel is
// closed.
platform::Routine<> RegistrationScript::ShowErrorMessage(std::string text) {
    Show(ErrorPanel, true);
    if (ErrorMessages) ErrorMessages->text = std::move(text);
    co_await platform::WaitForSeconds{1.5f};
    Show(ErrorPanel, false);
}

void RegistrationScript::CreateNewUser() { StartRoutine(Validate()); }

platform::Routine<> RegistrationScript::Validate() {
    const std::string password = InputAt("RegisterScreen/Password");
    // Lengths as the original counted them: UTF-16 units.
    if (platform::Utf16Length(password) < 6) {
        co_await ShowErrorMessage("Şifreniz minimum 6 haneli olmalıdır.");
        co_return;
    }
    if (password != InputAt("RegisterScreen/Password 1")) {
        co_await ShowErrorMessage("Şifreniz ve şifre onayınız uyuşmuyor.");
        co_return;
    }
    // CityID starts at 0 and a city card's click sets it, so 0 means that no city was picked. A
    // county is not required.
    if (CityID == 0) {
        co_await ShowErrorMessage("Şehir seçmeniz gerekmektedir.");
        co_return;
    }
    ZAV::Data::User user;
    user.name = InputAt("UserAd");
    user.surname = InputAt("UserSoyad");
    user.email = InputAt("RegisterScreen/UserName");
    user.password = password;
    user.CityId = CityID;
    Show(ErrorPanel, true);
    if (ErrorMessages) ErrorMessages->text = "Kayıt Yapılıyor";
    StartRoutine(RegisterNewUser(std::move(user)));
}

std::string RegistrationScript::ErrorDetail(std::string_view replyText) {
    auto reply = ReplyEnvelope::FromText(replyText);
    if (!reply) return {};
    const platform::json::Value* member = reply->Tree().Find("ErrorMessage");
    std::string text = ReplyEnvelope::AsText(member);
    // With "Error: taken" the colon is at index 5, so six characters go and " taken" remains,
    // leading space included.
    if (auto colon = text.find(':'); colon != std::string::npos) text.erase(0, colon + 1);
    return text;
}

platform::Routine<> RegistrationScript::RegisterNewUser(ZAV::Data::User user) {
    // Only Turkish gets Turkish texts; every other language the English ones, so the
    // waiting text never stays up for good.
    const bool turkish = Language() == "TR";
    ZAVConnectionPool::ClearForm();
    platform::WWWForm& form = *ZAVConnectionPool::form;
    form.AddField("grant_type", "password");
    form.AddField("FirstName", user.name.value_or(""));
    form.AddField("LastNAME", user.surname.value_or(""));
    form.AddField("Email", user.email.value_or(""));
    form.AddField("password", user.password.value_or(""));
    form.AddField("PhoneNumber", "123456");
    form.AddField("Lang", Language());
    platform::WebHeaders headers = form.Headers();
    headers["Method"] = "POST";
    // Looked up before the waits and held as a Ref, so the tests further down also cover a panel
    // destroyed in the meantime.
    platform::Ref<PanelHandler> panels(LoginPanels());
    auto request = platform::WebRequest::Post(ZAV_URL::baseURL() + ZAV_URL::REGISTER, form.Data(), std::move(headers));
    Show(ErrorPanel, true);
    if (ErrorMessages) ErrorMessages->text = turkish ? "Lütfen Bekleyiniz." : "Please Wait.";
    co_await request;
    const std::string error = request->Error();
    if (!error.empty()) {
        // The reply body is read even though the request failed, since it can carry the backend's
        // reason.
        const std::string detail = ErrorDetail(request->Text());
        co_await ShowErrorMessage((turkish ? "Kayıt işleminde hata oluştu..." : "An error has occurred") +
                                  std::string("\n") + detail);
        // An error text containing "406" leads on to the forgotten-password panel once the message
        // has closed. Other errors leave the sign-up form open with its input.
        if (error.find("406") != std::string::npos && panels) {
            panels->OpenForgetPasswordPanel();
            panels->CloseRegisterPanel();
        }
        co_return;
    }
    co_await ShowErrorMessage(turkish ? "Kayıt işlemi başarılı lütfen giriş yapın..."
                                      : "Registration complete please login...");
    if (panels) panels->CloseRegisterPanel();
}

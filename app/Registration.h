#pragma once
// The self sign-up form of the login scene: names, e-mail, password with confirmation,
// and a country, city and county picked from the backend's lists. A registration does
// not log in: the form closes and the user logs in through the login form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/records/PeopleRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/json/RecordTable.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"

// The scope of the location records of the sign-up's pickers.
class Location : public platform::Component {
    PLATFORM_COMPONENT(Location)
public:
    struct CountryList {
        std::int32_t Id = 0;
        std::optional<std::string> Name;
        bool AllowsBilling = false;
        bool AllowsShipping = false;
        std::optional<std::string> TwoLetterIsoCode;
        std::optional<std::string> ThreeLetterIsoCode;
        std::int32_t NumericIsoCode = 0;
        bool SubjectToVat = false;
        bool Published = false;
        std::int32_t DisplayOrder = 0;
        static const platform::json::RecordTable<CountryList>& JsonFields();
    };
    struct CityList {
        std::int32_t Id = 0;
        std::int32_t CountryId = 0;
        std::optional<std::string> Name;
        std::optional<std::int32_t> DisplayOrder;
        std::optional<std::string> ErpCode;
        static const platform::json::RecordTable<CityList>& JsonFields();
    };
    struct CountyList {
        std::int32_t Id = 0;
        std::optional<std::int32_t> CityId;
        std::optional<std::string> Name;
        std::optional<std::int32_t> DisplayOrder;
        std::optional<std::string> ErpCode;
        std::int32_t UpsId = 0;
        static const platform::json::RecordTable<CountyList>& JsonFields();
    };
};

class RegistrationScript : public platform::Component {
    PLATFORM_COMPONENT(RegistrationScript)
public:
    platform::Ref<platform::GameObject> ErrorPanel;
    platform::Ref<platform::Text> ErrorMessages;
    platform::Ref<platform::GameObject> Loading;
    platform::Ref<platform::Text> LoadingText;
    platform::Ref<platform::GameObject> CountryListPanel, CityListPanel, CountyListPanel;
    platform::Ref<platform::GameObject> CountryListContent, CityListContent, CountyListContent;
    platform::Ref<platform::Text> CountryText, CityText, CountyText;
    // A card with a child "Name" (text) and a child "BackGround" (button).
    std::shared_ptr<platform::GameObject> LocationPrefab;
    std::int32_t CountryID = 1;
    std::int32_t CityID = 0;
    std::int32_t CountyID = 0;

    void CreateNewUser();
    void GetCountryList();
    void GetCityList();
    void GetCountyList();
    void CloseContents();

    void ClearList(bool Country);
    platform::Routine<> ShowErrorMessage(std::string text);
    platform::Routine<> RegisterNewUser(ZAV::Data::User user);

    // The detail of a refused registration: "ErrorMessage" after its first ":" (all of it
    // without one); "" for a reply that is not an object or has no such text.
    static std::string ErrorDetail(std::string_view replyText);

private:
    platform::Routine<> Validate();
    platform::Routine<> LoadCountries();
    platform::Routine<> LoadCities();
    platform::Routine<> LoadCounties();
    // A new empty form (also the shared one) and its headers with "Method".
    static platform::WebHeaders FreshFormHeaders(const char* verb);
    platform::GameObject* AddCard(platform::GameObject* content, const std::string& name);
    void CountryCardMapper(const Location::CountryList& record);
    void CityCardMapper(const Location::CityList& record);
    void CountyCardMapper(const Location::CountyList& record);
};

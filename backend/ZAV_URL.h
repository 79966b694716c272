/*
 * Supplies the two halves of a request address: a host part chosen at run time by the selected
 * type, and fixed endpoint paths known at compile time. A caller joins them as baseURL() + path,
 * as the token request does with LOGIN. Because the join adds no separator, the slashes at both
 * ends of a path matter.
 */
#pragma once
// The backend's base address and its endpoint paths. A request address is baseURL()
// followed directly by a path and the request's own query; nothing is inserted between.
#include <string>

namespace ZAV::Integration {

class ZAV_URL {
public:
    // The numbers equal the positions of the presets in the configuration's backendPresets, so a
    // new type needs a preset at the matching position and a case in baseURL().
    enum class UrlType { Production = 0, TestServer = 1, Development = 2, LocalDevEnv = 3 };

    // The four preset addresses (scheme, host, port; no path, no trailing "/"), taken
    // from the application's configuration on every read.
    static std::string productURL();
    static std::string testURL();
    static std::string devEnvURL();
    static std::string localDevURL();

    // The preset of the selected type. A selection outside the four presets throws
    // std::runtime_error("baseURL could not detected!").
    static std::string baseURL();

    // Starts at Development.
    static UrlType SelectedBaseURL();
    // Stores the type without checking it. A value cast from an unsuitable number is accepted here
    // and shows up as the exception from the next baseURL() call.
    static void SetSelectedBaseURL(UrlType type);

    // Endpoint paths, letter case as the backend spells them.
    static constexpr const char* FORGOTPASSWORD = "/api/account/ForgotPassword";
    // The paths are plain character pointers: they can be added to the std::string from baseURL(),
    // but two of them cannot be added to each other.
    static constexpr const char* ADD_QUICK_PROJECT = "/api/Projects/AddQuick";
    static constexpr const char* ALL_PRODUCTS = "/api/catalog/products";
    // The closing "/" lets a value follow directly: "A1" appended gives
    // "/api/catalog/ProductWCodeDetailOnly/A1". Paths without it, such as ALL_PRODUCTS, need a "/"
    // or a query's "?" before anything more.
    static constexpr const char* PRODUCT_RETRIEVE = "/api/catalog/ProductWCodeDetailOnly/";
    static constexpr const char* PRODUCT_RETRIEVE_ID = "/api/catalog/product/";
    static constexpr const char* CUSTOMER_DETAIL = "/api/customer/detail/";
    static constexpr const char* REGISTER = "/api/Account/createuser";
    // Sits directly under the host, without the "/api" prefix. RequestToken posts the login form
    // here.
    static constexpr const char* LOGIN = "/token";
    static constexpr const char* CURRENT_USER = "/api/account/current";
    static constexpr const char* PROJECT_LIST = "/api/Projects/list";
    // Has no "/api" prefix, unlike PROJECT_CREATE and PROJECT_LIST. The prefix is part of each
    // constant, so it cannot be moved into baseURL() without changing paths like this one.
    static constexpr const char* PROJECT_EDIT = "/Projects/Edit";
    static constexpr const char* PROJECT_CREATE = "/api/Projects/Add";
    static constexpr const char* CUSTOMERADRESS_CREATE = "/api/customer/AddAddress";
    // "AdressDetail" has one "d" where CUSTOMERADRESS_CREATE has "AddAddress"; the spelling is
    // part of the path.
    static constexpr const char* CUSTOMERADRESS_GET = "/api/customer/AdressDetail/";
    static constexpr const char* CUSTOMER_ADD = "/api/customer/add";
    static constexpr const char* CUSTOMER_LIST = "/api/customer/list";
    static constexpr const char* GET_CUSTOMER = "/api/customer/FindByEmail/";
    static constexpr const char* ADD_ROOM = "/api/Projects/AddRoom";
    static constexpr const char* GET_USERINFO = "/Home/EmployeeInfo";
    static constexpr const char* GET_ROOMDESIGNS = "/RoomDesigns/GetRoomDesignList";
    static constexpr const char* CREATE_ROOMDESIGN = "/api/Projects/AddRoomDesign";
    static constexpr const char* EDIT_ROOMDESIGN = "/api/Projects/UpdateRoomDesign";
    static constexpr const char* FILE_PICTUREUPLOAD = "/Files/ImageUpload";
    static constexpr const char* CREATE_IMAGE = "/ProjectImages/Create";
    static constexpr const char* GET_SELLS_PRICE_LIST = "/ErpSalesPrices/GetSalesPriceList";
    // The path names a customer room, not walls, so search for "UpdateCustomerRoom" when matching
    // this constant to backend traffic.
    static constexpr const char* UpdateWalls = "/api/Projects/UpdateCustomerRoom";
    static constexpr const char* UpdateDesignObjects = "/RoomDesigns/UpdateDesignObjects";
    static constexpr const char* REMOVE_CUSTOMER_PRODUCTS = "/api/Projects/RemoveCustomerProduct";
    static constexpr const char* DeleteRoomDesign = "/api/Projects/RemoveRoomDesign";
    static constexpr const char* DeleteCustomerRoom = "/api/Projects/RemoveRoom";
    // Ends in "/", while DeleteRoomDesign and DeleteCustomerRoom do not, so the three removals
    // cannot share one way of appending a value.
    static constexpr const char* DeleteCustomerProject = "/api/Projects/RemoveProject/";
    static constexpr const char* COPY_ROOM = "/api/Projects/CopyRoom/";
    static constexpr const char* PROJECT_LIST_SUMMARY = "/api/Projects/ListSummary";
    // Ends in "Id" with no "/": a 7 put straight behind it would give "Id7", whereas a query
    // beginning with "?" stays separate.
    static constexpr const char* GET_PROJECT_BY_ID = "/api/Projects/Detail/Id";
    static constexpr const char* GetBrandList = "/Home/GetBrandList";
    // These two have no leading "/"; their callers write the path with one.
    static constexpr const char* GetRoomTypeList = "Home/GetRoomTypeList";
    // Joined without the added slash, a base ending in port 8443 would run into the path as
    // "8443Home/GetDesignTypeList".
    static constexpr const char* GetDesignTypeList = "Home/GetDesignTypeList";
    static constexpr const char* GET_PRODUCTS = "/api/catalog/search/";
    static constexpr const char* ADD_PROPOSAL = "/api/Proposal/add";
    static constexpr const char* GET_PROPOSAL = "/api/Proposal/get/";
    static constexpr const char* SEND_PROPOSAL = "/api/Proposal/SendProposal/";
    static constexpr const char* GET_PROPOSALLIST = "/api/Proposal/ProposalByCustomer/";
    // "proposal" is lower-case here and "Proposal" in the neighbouring paths.
    static constexpr const char* GET_PROPOSALPDF = "/api/proposal/GetProposalPDF/";
    static constexpr const char* GET_MYPROPOSALLIST = "/api/Proposal/MyProposals/";
    static constexpr const char* CREATE_SCENE = "/api/scene/CreateSceneFromRoom/";
    static constexpr const char* GET_SCENE = "/api/scene/get/";
    // The path says "FromRoom" although the constant says design; CREATE_SCENE has the same
    // ending.
    static constexpr const char* CREATE_SHOWCASE_FROM_DESIGN = "/api/scene/CreateShowCaseFromRoom/";
    static constexpr const char* GET_SCENELIST = "/api/scene/getSceneList";
    static constexpr const char* GET_SHOWCASELIST = "/api/scene/GetShowCaseList";
    static constexpr const char* ADD_TASK = "/api/Task/add";
    static constexpr const char* UPDATE_TASK = "/api/Task/update";
    static constexpr const char* GET_TASK = "/api/Task/get";
    static constexpr const char* GET_MYTASKS = "/api/Task/MyTaskList";
    static constexpr const char* GET_ALLTASKS = "/api/Task/AllTaskList";
    static constexpr const char* GET_TASKTYPES = "/api/Task/TaskTypes";
    static constexpr const char* GET_TASKPROCESSTYPES = "/api/Task/TaskProcessTypes";
    static constexpr const char* GET_TASKSTATES = "/api/Task/TaskStates";
    static constexpr const char* GET_COUNTRLIST = "/api/common/Countries";
    static constexpr const char* GET_CITYLIST = "/api/common/Cities/";
    static constexpr const char* GET_COUNTYLIST = "/api/common/Counties/";
    static constexpr const char* GET_EMPLOYEE = "/api/employee/Search/";
    static constexpr const char* GET_EMPLOYEE_DETAIL = "/api/employee/detail/";
    static constexpr const char* AddProjectImage = "/api/Projects/AddProjectImage/";
    static constexpr const char* AddDesignImage = "/api/Projects/AddDesignImage/";
    // Has no closing "/", unlike AddDesignImage and AddProjectImage.
    static constexpr const char* AddDesignPreviewImage = "/api/Projects/AddDesignPreviewImage";
    static constexpr const char* FileUpload = "/api/File/UploadContent/";

private:
    // One selection for the whole process. Its initial value is a constant, so it is already set
    // when other static objects are being constructed.
    static UrlType _urlType;
};

}  // namespace ZAV::Integration

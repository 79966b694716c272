/*
 * Registers three read-only endpoints on the route table it is given. Each handler takes its terms
 * from the request parameters, scans one collection of the shared state from front to back, and
 * returns copies of the matching records in stored order. The two product lookups compare
 * lower-cased text and reply through Ok, while the price lookup compares whole numbers and replies
 * with the bare array.
 */
#include "tools/devserver/Catalog.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace devserver {

using nlohmann::json;

namespace {

// Letter case ignored for ASCII letters; other bytes compare as they are.
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A missing key and a value that is not a string both give empty text, so an incomplete record
// fails to match instead of throwing.
std::string TextField(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void RegisterCatalogEndpoints(ApiRoutes& api) {
    // Products whose title, code or description holds the term.
    api.Get("/api/catalog/search", [](ApiCall& call) {
        // A missing or empty term leaves the result empty; without the check below, find("") would
        // match every product.
        std::string term = Lower(call.Request().Param("SearchTerm").value_or(""));
        json found = json::array();
        if (!term.empty())
            for (const json& p : call.Collection("Products"))
                for (const char* key : {"Title", "Code", "Description"})
                    if (Lower(TextField(p, key)).find(term) != std::string::npos) {
                        found.push_back(p);
                        // Ends the loop over the keys only, so a product matching in both Title
                        // and Code is listed once.
                        break;
                    }
        return Ok(found);
    });

    // The product of one code, as a list of at most one.
    api.Get("/api/catalog/ProductWCodeDetailOnly", [](ApiCall& call) {
        std::string code = Lower(call.Request().Param("Id").value_or(""));
        json found = json::array();
        for (const json& p : call.Collection("Products"))
            if (!code.empty() && Lower(TextField(p, "Code")) == code) {
                found.push_back(p);
                // The first product with the code wins; later duplicates are not looked at.
                break;
            }
        return Ok(found);
    });

    // The price rows of the comma-separated stock numbers: a bare list, not an envelope.
    api.Post("/ErpSalesPrices/GetSalesPriceList", [](ApiCall& call) {
        std::vector<long long> wanted;
        std::stringstream list(call.Request().Param("StokNoList").value_or(""));
        // "5,7" gives 5 and 7. An empty list gives no items and so no rows, while an empty item,
        // as in "5,,7", reaches stoll and is refused.
        for (std::string item; std::getline(list, item, ',');) {
            try {
                size_t used = 0;
                long long n = std::stoll(item, &used);
                // stoll stops at the first character it cannot use: "12x" gives 12 with used 2 of
                // 3 characters.
                if (used != item.size()) throw ApiError(400, "StokNoList holds a text that is not a number.");
                wanted.push_back(n);
            } catch (const std::logic_error&) {
                // stoll throws invalid_argument for text without a number and out_of_range for one
                // too large; both derive from logic_error.
                throw ApiError(400, "StokNoList holds a text that is not a number.");
            }
        }
        json rows = json::array();
        for (const json& row : call.Collection("ErpPrices")) {
            auto it = row.find("StokNo");
            // Rows whose StokNo is missing, a string or a fraction are skipped, as get would throw
            // or convert them.
            if (it != row.end() && it->is_number_integer() &&
                std::find(wanted.begin(), wanted.end(), it->get<long long>()) != wanted.end())
                rows.push_back(row);
        }
        return Reply::Json(200, rows);
    });
}

}  // namespace devserver

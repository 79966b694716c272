// The catalog product lookups against the devserver.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "products/SceneObjectWebIntegration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "products/ObjectProperties.h"
#include "tests/backend/ConnectionTestSupport.h"
#include "tests/support/EngineStepping.h"

namespace {

using ProductList = SceneObjectWebIntegration::ProductList;
using ZAV::Integration::ZAVConnectionPool;

// Adapts a routine with a result to one without, so that the engine can run it. The result is
// stored only after the await, so the outer optional stays empty until the lookup has finished,
// while an empty inner one means it finished without a list.
platform::Routine<> Keep(platform::Routine<std::optional<ProductList>> lookup,
                         std::shared_ptr<std::optional<std::optional<ProductList>>> out) {
    *out = co_await std::move(lookup);
}

class CatalogLookupTest : public connectiontest::BackendFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the routes and the login below need its server.
        BackendFixture::SetUp();
        Server().Api().Get("/api/catalog/products", [](devserver::ApiCall&) {
            // The second product has no price, so the list also covers an entry with a missing
            // field.
            return devserver::Ok(nlohmann::json::array({{{"Id", 1}, {"Code", "BRJ-01"}, {"Price", 149.9}},
                                                        {{"Id", 2}, {"Code", "SHP-02"}}}));
        });
        Server().Api().Get("/api/catalog/ProductWCodeDetailOnly", [](devserver::ApiCall& call) {
            // Echoes the received Id as the product's Code, so the response shows what the server
            // decoded: Id=133 comes back as Code 133.
            return devserver::Ok(nlohmann::json::array({{{"Id", 133}, {"Code", call.Request().Param("Id").value_or("")}}}));
        });
        // The token is static and outlives a test; logging in here replaces the empty one that the
        // logged-out check leaves behind.
        ZAVConnectionPool::AccessToken = LogIn(testsupport::kStaff);
    }

    // Runs the list lookup to its end; the outer optional says whether it ended.
    std::optional<std::optional<ProductList>> RunAllProducts() {
        // Shared with the routine, so the storage stays valid even if stepping gives up and this
        // method returns before the lookup ends. The result is then empty and the caller's
        // has_value assertion fails.
        auto out = std::make_shared<std::optional<std::optional<ProductList>>>();
        auto handle = engine_.StartRoutine(Keep(SceneObjectWebIntegration::RetrieveAllProducts(), out));
        EXPECT_TRUE(testsupport::StepUntil(engine_, [&] { return handle.IsDone(); }));
        return *out;
    }

    platform::Engine engine_;
};

TEST_F(CatalogLookupTest, ProductListComesWithTheBearerToken) {
    auto result = RunAllProducts();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    ASSERT_EQ((*result)->size(), 2u);
    EXPECT_EQ((**result)[0].Code, "BRJ-01");
    EXPECT_EQ((**result)[0].Price.ToString(), "149.9");

    // The local copy keeps the reference to its last element valid. The last request is the
    // lookup, since the login was sent earlier in SetUp.
    const auto requests = Server().Requests();
    const auto& sent = requests.back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/api/catalog/products");
    EXPECT_EQ(sent.Header("Authorization"), "Bearer " + ZAVConnectionPool::AccessToken);
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(sent.HasHeader("Method"));
    EXPECT_EQ(sent.body, "");
}

TEST_F(CatalogLookupTest, FailedOrEmptyLookupsGiveNoListAndLogTheError) {
    platform::LogCapture log;
    // The scripted answer stands in for the route registered in SetUp and is limited to one
    // request, so each lookup below gets its own.
    Server().ScriptFault("/api/catalog/products", {.status = 500, .body = "{}", .times = 1});
    auto failed = RunAllProducts();
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->has_value());  // the caller keeps the list it had
    EXPECT_TRUE(log.Contains("request error: ")) << log.Joined();
    EXPECT_TRUE(log.Contains("500")) << log.Joined();

    // A successful status with a JSON object where an array is expected: it must end as no list,
    // just like the failed request.
    Server().ScriptFault("/api/catalog/products", {.status = 200, .body = R"({"Result":{"Id":1}})", .times = 1});
    auto notAList = RunAllProducts();
    ASSERT_TRUE(notAList.has_value());
    EXPECT_FALSE(notAList->has_value());

    // Before a login nothing is sent.
    const auto before = Server().Requests().size();
    ZAVConnectionPool::AccessToken.clear();
    auto loggedOut = RunAllProducts();
    ASSERT_TRUE(loggedOut.has_value());
    EXPECT_FALSE(loggedOut->has_value());
    EXPECT_EQ(Server().Requests().size(), before);
}

TEST_F(CatalogLookupTest, LookupByIdAsksForTheFixedProductAndWritesTestValues) {
    platform::GameObject* product = platform::GameObject::Create("Berjer4711");
    auto* record = product->AddComponent<ObjectProperties>();
    // Starting values that differ from the ones written, so the checks for 100 and "test" cannot
    // pass on an untouched record.
    record->birimFiyat = 250;
    record->objeninIsmi = "Berjer";
    record->urunSayfaURL = "berjer01";

    platform::LogCapture log;
    auto handle = engine_.StartRoutine(SceneObjectWebIntegration::RetrieveProductById(product));
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return handle.IsDone(); }));

    // The id is 133 although nothing in the product's record mentions it.
    EXPECT_EQ(Server().Requests().back().query, "Id=133");
    EXPECT_EQ(record->birimFiyat, 100.0f);
    EXPECT_EQ(record->objeninIsmi, "test");
    EXPECT_TRUE(log.HasLine("berjer01")) << log.Joined();
    EXPECT_TRUE(log.Contains(R"(: [{"Id":133,"Code":"133")")) << log.Joined();

    // A product destroyed while the request runs is left alone.
    handle = engine_.StartRoutine(SceneObjectWebIntegration::RetrieveProductById(product));
    // Destroyed before the engine is stepped again, so the routine has to finish without its
    // product; the test asks only that it ends.
    platform::Object::DestroyImmediate(product);
    EXPECT_TRUE(testsupport::StepUntil(engine_, [&] { return handle.IsDone(); }));
}

TEST_F(CatalogLookupTest, LookupByCodeSendsTheCodeAsOneQueryValue) {
    auto handle =
        engine_.StartRoutine(SceneObjectWebIntegration::RetrieveProductByProductCode("K&1 #2"));
    ASSERT_TRUE(testsupport::StepUntil(engine_, [&] { return handle.IsDone(); }));
    const auto sent = Server().Requests().back();
    EXPECT_EQ(sent.query, "Id=K%261%20%232");
    EXPECT_EQ(sent.Param("Id"), "K&1 #2");
}

}  // namespace

#include "sales/offer/OfferScriptCommands.h"

#include "backend/ZAVConnectionPool.h"
#include "platform/core/ScriptRunner.h"
#include "platform/culture/CultureValues.h"
#include "sales/offer/OfferCards.h"
#include "sales/offer/OfferSystem.h"

using platform::ScriptContext;
using platform::ScriptResult;
using ZAV::Integration::ZAVConnectionPool;

namespace sales {

void RegisterOfferScriptCommands() {
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("log-in", [](ScriptContext& c, const Args& a) {
        if (a.size() != 2) return ScriptResult::Fail("usage: log-in USER PASSWORD");
        auto request = ZAVConnectionPool::RequestToken(a[0], a[1]);
        if (!c.RunUntil([&] { return request->IsDone(); }, 20)) return ScriptResult::Fail("no answer to the login");
        auto token = request->Error().empty() ? ZAVConnectionPool::ReadAccessToken(request->Text()) : std::nullopt;
        if (!token) return ScriptResult::Fail("the login was refused");
        ZAVConnectionPool::AccessToken = *token;
        c.out << "logged in as " << a[0] << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("offer-lines", [](ScriptContext& c, const Args&) {
        platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
        auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
        if (!offer) return ScriptResult::Fail("no offer on this screen");
        const auto& tr = platform::Culture::Get("tr-TR");
        for (OfferSceneItem* item : offer->Lines()) {
            platform::GameObject* card = item->gameObject();
            std::string code = item->CurrencyCode.value_or("");
            c.out << "offer line " << offercards::TextOf(card, "OfferObjectNameText") << " | "
                  << offercards::TextOf(card, "OfferObjectAciklamaText") << " | count " << item->Quantity
                  << " | discount " << platform::FormatDecimal(tr, item->DiscountPercent) << "% | unit "
                  << OfferSystem::Money(item->Price, code) << " | total "
                  << OfferSystem::Money(item->TotalPrice, code) << "\n";
        }
        c.out << "offer subtotal " << offer->MoneyText(offer->toplamByCurrency) << "\n";
        c.out << "offer discounted lines " << offer->MoneyText(offer->discountedByCurrency) << "\n";
        platform::GameObject* total = platform::GameObject::Find("OfferTotalPriceText");
        auto* t = total ? total->GetComponent<platform::Text>() : nullptr;
        c.out << "offer total " << (t ? t->text : std::string()) << "\n";
        c.out << "offer grand total " << offer->MoneyText(offer->grandByCurrency) << "\n";
        return ScriptResult::Ok();
    });
}

}  // namespace sales

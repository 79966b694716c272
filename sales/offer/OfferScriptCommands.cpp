/*
 * Registers global script commands that log in to the backend, print or save the amounts of the
 * offer on screen, wait for its proposal work and list opened addresses.
 * RegisterOfferScriptCommands has to run before a script uses them. Wrong arguments end a command
 * with Fail and a usage text, while normal output goes to the context's stream. The offer is
 * looked up through the "SCRIPTS" object at the time of use, so no command keeps a pointer to it
 * between calls. The waiting commands hand RunUntil a condition and a time limit, and running out
 * of time is a failure.
 */
#include "sales/offer/OfferScriptCommands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/ZAVConnectionPool.h"
#include "platform/core/ScriptRunner.h"
#include "platform/culture/CultureValues.h"
#include "platform/device/Device.h"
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
        // The reply arrives while RunUntil keeps the program going. request is a local that
        // outlives the wait, so the condition can capture it by reference.
        if (!c.RunUntil([&] { return request->IsDone(); }, 20)) return ScriptResult::Fail("no answer to the login");
        // A request error and a reply without a readable token end the same way: token stays empty
        // and the stored AccessToken is not touched.
        auto token = request->Error().empty() ? ZAVConnectionPool::ReadAccessToken(request->Text()) : std::nullopt;
        if (!token) return ScriptResult::Fail("the login was refused");
        ZAVConnectionPool::AccessToken = *token;
        c.out << "logged in as " << a[0] << "\n";
        return ScriptResult::Ok();
    });
    // The lines and totals; with FILE also what the offer shows of its amounts, one a line
    // (a loaded proposal's id first), so that two offers can be compared.
    platform::ScriptRunner::RegisterGlobalCommand("offer-lines", [](ScriptContext& c, const Args& a) {
        if (a.size() > 1) return ScriptResult::Fail("usage: offer-lines [FILE]");
        platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
        auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
        if (!offer) return ScriptResult::Fail("no offer on this screen");
        const auto& tr = platform::Culture::Get("tr-TR");
        // For each line, c.out gets amounts formatted from the item's data, while shown takes the
        // total as it stands on the card.
        std::ostringstream shown;
        if (offer->LoadedProposal) shown << "proposal " << offer->ProposalID << "\n";
        for (OfferSceneItem* item : offer->Lines()) {
            platform::GameObject* card = item->gameObject();
            std::string code = item->CurrencyCode.value_or("");
            c.out << "offer line " << offercards::TextOf(card, "OfferObjectNameText") << " | "
                  << offercards::TextOf(card, "OfferObjectAciklamaText") << " | count " << item->Quantity
                  << " | discount " << platform::FormatDecimal(tr, item->DiscountPercent) << "% | unit "
                  << OfferSystem::Money(item->Price, code) << " | total "
                  << OfferSystem::Money(item->TotalPrice, code) << "\n";
            shown << "line " << offercards::TextOf(card, "OfferObjectCodeText") << " | count " << item->Quantity
                  << " | total " << offercards::TextOf(card, "OfferCountyPriceText") << "\n";
        }
        c.out << "offer subtotal " << offer->MoneyText(offer->toplamByCurrency) << "\n";
        c.out << "offer discounted lines " << offer->MoneyText(offer->discountedByCurrency) << "\n";
        // The subtotal is read from its label for both outputs. A missing object or Text gives an
        // empty string and the command still succeeds.
        platform::GameObject* total = platform::GameObject::Find("OfferTotalPriceText");
        auto* t = total ? total->GetComponent<platform::Text>() : nullptr;
        const std::string subtotal = t ? t->text : std::string();
        const std::string grand = offer->DiscountedPriceText ? offer->DiscountedPriceText->text : std::string();
        c.out << "offer total " << subtotal << "\n";
        // Printed from grandByCurrency, whereas the file gets the text of DiscountedPriceText.
        c.out << "offer grand total " << offer->MoneyText(offer->grandByCurrency) << "\n";
        shown << "total " << subtotal << "\n" << "grand total " << grand << "\n";
        if (a.size() == 1) {
            std::string name, error;
            // The path may contain script variables; the expanded name is used from here on, also
            // in the messages.
            if (!platform::ScriptRunner::ExpandVariables(a[0], name, error)) return ScriptResult::Fail(error);
            std::filesystem::path path(name);
            // A bare name such as offer.txt has an empty parent path and needs no directory; for
            // out/offer.txt the directory out is made first.
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
            std::ofstream file(path);
            // A failed open leaves the stream in a failed state, so this one test covers it as
            // well as a failed write.
            if (!(file << shown.str())) return ScriptResult::Fail("cannot write " + name);
            c.out << "offer amounts written to " << name << "\n";
        }
        return ScriptResult::Ok();
    });
    // Until the saved proposal this screen opened has loaded.
    platform::ScriptRunner::RegisterGlobalCommand("wait-proposal-loaded", [](ScriptContext& c, const Args& a) {
        // atof gives 0 for text that is not a number, so "abc" gets the same usage answer as 0 or
        // a negative time.
        double seconds = a.size() == 1 ? std::atof(a[0].c_str()) : 0;
        if (a.size() != 1 || seconds <= 0) return ScriptResult::Fail("usage: wait-proposal-loaded SECONDS");
        // Looked up afresh at each check, since the offer may appear only while RunUntil is
        // running.
        auto loaded = [] {
            platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
            auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
            return offer && offer->LoadedProposal && offer->ProposalLoadEnded;
        };
        if (!c.RunUntil(loaded, seconds)) return ScriptResult::Fail("no saved proposal loaded on this screen");
        return ScriptResult::Ok();
    });
    // The proposal routines: wait for a message on their panel, wait until they are done
    // (mask and message panel hidden), and the addresses handed to the browser.
    platform::ScriptRunner::RegisterGlobalCommand("wait-for-message", [](ScriptContext& c, const Args& a) {
        double seconds = a.size() == 2 ? std::atof(a[1].c_str()) : 0;
        if (a.size() != 2 || seconds <= 0)
            return ScriptResult::Fail("usage: wait-for-message TEXT SECONDS");
        // The label must equal TEXT exactly and the panel must be active together with its
        // parents, so old text in a hidden panel does not count.
        auto seen = [&] {
            platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
            auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
            return offer && offer->ErrorMessages && offer->ErrorMessagePanel &&
                   offer->ErrorMessagePanel->activeInHierarchy() && offer->ErrorMessages->text == a[0];
        };
        if (!c.RunUntil(seen, seconds)) return ScriptResult::Fail("the message \"" + a[0] + "\" did not show");
        c.out << "message: " << a[0] << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("wait-proposal-idle", [](ScriptContext& c, const Args& a) {
        double seconds = a.size() == 1 ? std::atof(a[0].c_str()) : 0;
        if (a.size() != 1 || seconds <= 0)
            return ScriptResult::Fail("usage: wait-proposal-idle SECONDS");
        auto idle = [] {
            platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
            auto* offer = scripts ? scripts->GetComponent<OfferSystem>() : nullptr;
            // Without an offer the state is not idle, so the wait runs to its limit instead of
            // passing on a screen that has no proposal.
            if (!offer) return false;
            // A panel that is not assigned counts as hidden. activeSelf reads the panel's own
            // switch, so one left on under a hidden parent still counts as busy.
            bool mask = offer->SaveMaskPanel && offer->SaveMaskPanel->activeSelf();
            bool message = offer->ErrorMessagePanel && offer->ErrorMessagePanel->activeSelf();
            return !mask && !message;
        };
        if (!c.RunUntil(idle, seconds)) return ScriptResult::Fail("the proposal routines did not end");
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("print-opened-urls", [](ScriptContext& c, const Args&) {
        for (const std::string& url : platform::Device::Current().openedUrls()) c.out << "opened " << url << "\n";
        return ScriptResult::Ok();
    });
}

}  // namespace sales

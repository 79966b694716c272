#pragma once
// Script commands of the offer, for the demo:
//   log-in USER PASSWORD   a token for the backend requests of this run (the design
//                          screen is loaded straight from a script, without the login screen)
//   offer-lines            prints every offer line (name, code, count, discount, unit price,
//                          line total) and the subtotal, discounted subtotal and grand total
namespace sales {

void RegisterOfferScriptCommands();

}  // namespace sales

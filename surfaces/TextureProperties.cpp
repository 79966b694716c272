/*
 * Builds the tables that link JSON member names to the fields of the texture record and of its
 * three language components. Each table is a local static: it is built on the first call,
 * initialised once even with several threads, and returned by reference for the rest of the
 * program. The language components share one template, so their members can't drift apart.
 */
#include "surfaces/TextureProperties.h"

#include "platform/assets/AssetFields.h"

using platform::json::RecordTable;

// The material and the picture name assets of the package; the scene link is no field.
const RecordTable<TextureProperties>& TextureProperties::JsonFields() {
    using T = TextureProperties;
    // The strings are the names used in the data, the pointers the fields in code. A field can be
    // renamed freely as long as its string stays; changing a string cuts the link to existing
    // data. A new field of the class takes part only once it has its own Add line here.
    static const auto table = RecordTable<T>()
                                  .Add("enAltKategorisi", &T::enAltKategorisi)
                                  .Add("material", &T::material)
                                  .Add("kumas", &T::kumas)
                                  .Add("timeout", &T::timeout)
                                  .Add("InGameTexture", &T::InGameTexture)
                                  .Add("markaAdi", &T::markaAdi)
                                  .Add("Sezon", &T::Sezon)
                                  .Add("KartelaKodu", &T::KartelaKodu)
                                  .Add("MalzemeKodu", &T::MalzemeKodu)
                                  .Add("MalzemeAdi", &T::MalzemeAdi)
                                  .Add("Kullanim", &T::Kullanim)
                                  .Add("KumasTipi", &T::KumasTipi)
                                  .Add("Renk", &T::Renk)
                                  .Add("En", &T::En)
                                  .Add("icerik", &T::icerik)
                                  .Add("YikamaBilgisi", &T::YikamaBilgisi)
                                  .Add("serisi", &T::serisi)
                                  .Add("dokuAdi", &T::dokuAdi)
                                  .Add("kodu", &T::kodu)
                                  .Add("turu", &T::turu)
                                  .Add("aciklamasi", &T::aciklamasi)
                                  .Add("urunSayfaURL", &T::urunSayfaURL)
                                  .Add("defaultTilingDegeri", &T::defaultTilingDegeri)
                                  .Add("useTilingToggle", &T::useTilingToggle)
                                  .Add("isActiveMine", &T::isActiveMine)
                                  .Add("DownloadPreview", &T::DownloadPreview)
                                  .Add("MaterialAddress", &T::MaterialAddress)
                                  .Add("PreviewURL", &T::PreviewURL)
                                  .Add("Kartela", &T::Kartela)
                                  .Add("Malzeme", &T::Malzeme)
                                  .Add("MalzemeKisaMetin", &T::MalzemeKisaMetin)
                                  .Add("DesenTarzi", &T::DesenTarzi)
                                  .Add("Etiket", &T::Etiket)
                                  .Add("rengi", &T::rengi)
                                  .Add("Version", &T::Version)
                                  .Add("Dokular", &T::Dokular)
                                  .Add("TimeToDownload", &T::TimeToDownload)
                                  .Add("Timer", &T::Timer)
                                  .Add("Kategori", &T::Kategori);
    return table;
}

namespace {
// The members belong to the base TextureCardTexts, but the table must be typed for the component
// itself, so T is the component and its inherited members are named through it. A text added to
// the base needs a line here to be linked, and then reaches all three languages.
template <class T>
RecordTable<T> LanguageTexts() {
    return RecordTable<T>()
        .Add("serisi", &T::serisi)
        .Add("dokuAdi", &T::dokuAdi)
        .Add("kodu", &T::kodu)
        .Add("rengi", &T::rengi)
        .Add("turu", &T::turu)
        .Add("aciklamasi", &T::aciklamasi);
}
}  // namespace

// The component type is part of the table's type, so each language keeps a table of its own even
// though the member names are equal.
const RecordTable<TexturePropertiesEN>& TexturePropertiesEN::JsonFields() {
    static const auto table = LanguageTexts<TexturePropertiesEN>();
    return table;
}

const RecordTable<TexturePropertiesDE>& TexturePropertiesDE::JsonFields() {
    static const auto table = LanguageTexts<TexturePropertiesDE>();
    return table;
}

const RecordTable<TexturePropertiesRU>& TexturePropertiesRU::JsonFields() {
    static const auto table = LanguageTexts<TexturePropertiesRU>();
    return table;
}

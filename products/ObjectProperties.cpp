/*
 * Ties JSON keys to the members of the product records and switches a wall product's visibility.
 * Each record class hands out one table of key and member pairs, built on the first request and
 * shared from then on. OnWall's table extends that of ObjectProperties, while the three language
 * records get theirs from a common template holding the four translated texts. Apart from the
 * tables, a wall product can be shown or hidden together with its colliders, using part lists that
 * are gathered on first use and then kept.
 */
#include "products/ObjectProperties.h"

#include "platform/assets/AssetFields.h"

using platform::json::RecordTable;

// Links to scene objects and components are not package fields; OnWall's links to the
// labels, input fields and drag area of its own model are.
const RecordTable<ObjectProperties>& ObjectProperties::JsonFields() {
    using P = ObjectProperties;
    // The static local is initialised once, even when several threads make the first call. Each
    // key is spelled exactly like its member, Turkish letters and odd spellings included. A member
    // can be renamed freely only if its string stays, because the string is what the JSON data has
    // to match. A new field takes part only after it has been added here.
    static const auto table = RecordTable<P>()
                                  .Add("timeout", &P::timeout)
                                  .Add("enAltKategorisi", &P::enAltKategorisi)
                                  .Add("onizlemesi", &P::onizlemesi)
                                  .Add("objeninIsmi", &P::objeninIsmi)
                                  .Add("UniqueID", &P::UniqueID)
                                  .Add("markaAdi", &P::markaAdi)
                                  .Add("model", &P::model)
                                  .Add("kodu", &P::kodu)
                                  .Add("rengi", &P::rengi)
                                  .Add("turu", &P::turu)
                                  .Add("Layer", &P::Layer)
                                  .Add("aciklamasi", &P::aciklamasi)
                                  .Add("urunSayfaURL", &P::urunSayfaURL)
                                  .Add("URL1", &P::URL1)
                                  .Add("URL2", &P::URL2)
                                  .Add("WallDesignObjectId", &P::WallDesignObjectId)
                                  .Add("objeyeAitKumaslarFiltresi", &P::objeyeAitKumaslarFiltresi)
                                  .Add("objeyeAitKumaslarYeniSistemAktif", &P::objeyeAitKumaslarYeniSistemAktif)
                                  .Add("objeyeAitKumaslarVirgul", &P::objeyeAitKumaslarVirgul)
                                  .Add("objeyeAitKumaslar", &P::objeyeAitKumaslar)
                                  .Add("kumasAtilabilir_KumasIsımleri", &P::kumasAtilabilir_KumasIsımleri)
                                  .Add("kumasAtilabilir1_KumasIsımleri", &P::kumasAtilabilir1_KumasIsımleri)
                                  .Add("kumasAtilabilir2_KumasIsımleri", &P::kumasAtilabilir2_KumasIsımleri)
                                  .Add("kumasAtilabilir3_KumasIsımleri", &P::kumasAtilabilir3_KumasIsımleri)
                                  .Add("kumasAtilabilir4_KumasIsımleri", &P::kumasAtilabilir4_KumasIsımleri)
                                  .Add("kumasAtilabilir5_KumasIsımleri", &P::kumasAtilabilir5_KumasIsımleri)
                                  .Add("kumasAtilabilir6_KumasIsımleri", &P::kumasAtilabilir6_KumasIsımleri)
                                  .Add("kumasAtilabilir7_KumasIsımleri", &P::kumasAtilabilir7_KumasIsımleri)
                                  .Add("kumasAtilabilir8_KumasIsımleri", &P::kumasAtilabilir8_KumasIsımleri)
                                  .Add("kumasAtilabilir9_KumasIsımleri", &P::kumasAtilabilir9_KumasIsımleri)
                                  .Add("teklifeDahilEdilecekMi", &P::teklifeDahilEdilecekMi)
                                  .Add("birimFiyat", &P::birimFiyat)
                                  .Add("fiyat1", &P::fiyat1)
                                  .Add("fiyat2", &P::fiyat2)
                                  .Add("fiyat3", &P::fiyat3)
                                  .Add("fiyat4", &P::fiyat4)
                                  .Add("fiyat5", &P::fiyat5)
                                  .Add("currencyCode", &P::currencyCode)
                                  .Add("downloadable", &P::downloadable)
                                  .Add("SalesType", &P::SalesType)
                                  .Add("offerActive", &P::offerActive)
                                  .Add("Gruplanabilir", &P::Gruplanabilir)
                                  .Add("kategoriID", &P::kategoriID)
                                  .Add("indirimOrani", &P::indirimOrani)
                                  .Add("ölçüler", &P::ölçüler)
                                  .Add("ölçüx", &P::ölçüx)
                                  .Add("ölçüy", &P::ölçüy)
                                  .Add("ölçüz", &P::ölçüz)
                                  .Add("ProductId", &P::ProductId)
                                  .Add("kisaAciklama", &P::kisaAciklama)
                                  .Add("agirlik", &P::agirlik)
                                  .Add("sonKullanimTarihi", &P::sonKullanimTarihi)
                                  .Add("error", &P::error)
                                  .Add("selectable", &P::selectable)
                                  .Add("ShadowedObject", &P::ShadowedObject)
                                  .Add("PlaceToPoint", &P::PlaceToPoint)
                                  .Add("ChildIndex", &P::ChildIndex)
                                  .Add("GroupedObjectIndex", &P::GroupedObjectIndex)
                                  .Add("MarkerID", &P::MarkerID)
                                  .Add("GroupedObject", &P::GroupedObject)
                                  .Add("GuestUser", &P::GuestUser)
                                  .Add("GroupedObjects", &P::GroupedObjects)
                                  .Add("Version", &P::Version)
                                  .Add("DownloadPreview", &P::DownloadPreview)
                                  .Add("PreviewURL", &P::PreviewURL)
                                  .Add("ObjectID", &P::ObjectID)
                                  .Add("icerdekiLayerlar", &P::icerdekiLayerlar)
                                  .Add("colSize", &P::colSize)
                                  .Add("positioned", &P::positioned)
                                  .Add("outsideRoom", &P::outsideRoom)
                                  .Add("collided", &P::collided);
    // Returning a reference is fine because the static table outlives the callers; nothing is
    // rebuilt or copied per record.
    return table;
}

// Hides the base class's function of the same name rather than overriding it, since static
// functions are not virtual. Code that asks for ObjectProperties::JsonFields gets the base fields
// alone, even when the record at hand is an OnWall.
const RecordTable<OnWall>& OnWall::JsonFields() {
    // Starting from the base table means a field added to ObjectProperties reaches wall products
    // without a second entry. The four distances are listed, but their flags such as leftMeasured
    // are not. The table refers to the members directly and not to their setters, so a distance
    // taken from JSON does not by itself count as measured, and the toolbar leaves its label
    // blank.
    static const auto table = RecordTable<OnWall>::DerivedFrom<ObjectProperties>()
                                  .Add("position", &OnWall::position)
                                  .Add("ElementId", &OnWall::ElementId)
                                  .Add("size", &OnWall::size)
                                  .Add("originalSize", &OnWall::originalSize)
                                  .Add("needHole", &OnWall::needHole)
                                  .Add("wallLayer", &OnWall::wallLayer)
                                  .Add("dragging", &OnWall::dragging)
                                  .Add("distanceToLeft", &OnWall::distanceToLeft)
                                  .Add("distanceToDown", &OnWall::distanceToDown)
                                  .Add("distanceToRight", &OnWall::distanceToRight)
                                  .Add("distanceToUp", &OnWall::distanceToUp)
                                  .Add("Inside", &OnWall::Inside)
                                  .Add("Width", &OnWall::Width)
                                  .Add("height", &OnWall::height)
                                  .Add("rend", &OnWall::rend)
                                  .Add("col", &OnWall::col)
                                  .Add("fromBot", &OnWall::fromBot)
                                  .Add("l", &OnWall::l)
                                  .Add("r", &OnWall::r)
                                  .Add("d", &OnWall::d)
                                  .Add("u", &OnWall::u)
                                  .Add("DraggingStarted", &OnWall::DraggingStarted)
                                  .Add("DragginEnded", &OnWall::DragginEnded)
                                  .Add("FirstPosition", &OnWall::FirstPosition)
                                  .Add("FirstRotation", &OnWall::FirstRotation)
                                  .Add("hit", &OnWall::hit)
                                  .Add("ObjectRepeatingMode", &OnWall::ObjectRepeatingMode)
                                  .Add("zAngle", &OnWall::zAngle);
    return table;
}

namespace {
// A template is needed because a pointer to a member belongs to one class:
// &ObjectPropertiesEN::kodu does not fit a table for ObjectPropertiesDE. T must have all four
// members, otherwise the instantiation fails to compile.
template <class T>
RecordTable<T> LanguageTexts() {
    // The keys equal those of the main record, so a translation uses the same names as the text it
    // stands in for. A further translated text added here reaches all three languages at once, and
    // each class then needs the member.
    return RecordTable<T>()
        .Add("objeninIsmi", &T::objeninIsmi)
        .Add("kodu", &T::kodu)
        .Add("turu", &T::turu)
        .Add("aciklamasi", &T::aciklamasi);
}
}  // namespace

// The function-local static gives each language class its own table, filled from the shared
// template on the first call.
const RecordTable<ObjectPropertiesEN>& ObjectPropertiesEN::JsonFields() {
    static const auto table = LanguageTexts<ObjectPropertiesEN>();
    return table;
}

// Same four keys as the English record, but the table is typed for this class and cannot be
// exchanged with the others.
const RecordTable<ObjectPropertiesDE>& ObjectPropertiesDE::JsonFields() {
    static const auto table = LanguageTexts<ObjectPropertiesDE>();
    return table;
}

const RecordTable<ObjectPropertiesRU>& ObjectPropertiesRU::JsonFields() {
    static const auto table = LanguageTexts<ObjectPropertiesRU>();
    return table;
}

// Switches components, not the object: it stays active, so lookups still find it and its other
// components are unaffected. The box colliders go with the renderers, because a hidden product
// would otherwise still block and catch rays.
void OnWall::SetRendering(bool value) {
    // Repeating the current value costs nothing, which suits callers that set it often. It also
    // means that rend has to agree with the real state of the parts; a renderer switched elsewhere
    // is not corrected by a call with the same value.
    if (value == rend) return;
    rend = value;
    // rend and col change together here, yet the loops below read them separately, one for
    // renderers and one for colliders.
    col = value;
    // Parts added to the product later are not covered.
    if (!partsCollected_) {
        // A flag is used instead of testing for empty lists, so a product without such parts is
        // not searched again on each change.
        partsCollected_ = true;
        // Passing true includes inactive children. A part that is inactive during this single
        // search would otherwise be missed for good.
        for (auto* r : GetComponentsInChildren<platform::MeshRenderer>(true)) renders.emplace_back(r);
        for (auto* c : GetComponentsInChildren<platform::BoxCollider>(true)) colliders.emplace_back(c);
    }
    // The lists are kept between calls, so a part may have been destroyed in the meantime; such
    // entries are skipped, not removed.
    for (auto& r : renders)
        if (r) r->SetEnabled(rend);
    // Only box colliders were gathered, so a collider of another shape on the model keeps its
    // state.
    for (auto& c : colliders)
        if (c) c->SetEnabled(col);
}

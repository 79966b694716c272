#pragma once
// The undo and redo history of one design scene on "ApplicationHistory": placements,
// removals, moves and texture changes, each a record pushed by the code that made the
// change. Records find their product by its device-only instance number, so two products
// sharing an ObjectID are never mixed up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

class ApplicationHistoryStack : public platform::Component {
    PLATFORM_COMPONENT(ApplicationHistoryStack)
public:
    // One record; kind is "AddObject", "RemoveObject", "Movement", "AddMaterial" or
    // "ChangeColor", and undo and redo act by it.
    struct Entry {
        std::string kind;
        // The product (or the walls' parent) the record is about: the added object of an
        // AddObjectCommand, the moved object of a MovementCommand, the scene object of the others.
        platform::Ref<platform::GameObject> target;
        // The product code.
        std::string ObjectCode;
        std::string OldMaterialCode, NewMaterialCode;
        // The looks themselves, for a code that names no package (a model's own material).
        std::shared_ptr<platform::Material> oldMaterial, newMaterial;
        // Positions of the parts that took a texture among the owner's renderers.
        std::vector<int> ChildIndexes;
        std::int32_t ObjectID = 0;
        std::uint64_t instanceId = 0;
        // Removed product: its package and version, and its local pose. Move: the position
        // before (FirstPosition) and after (LastPosition), the angles to restore.
        std::string package;
        std::int32_t version = 0;
        platform::Vector3 ObjectPosition, ObjectScale, EularAngles;
        platform::Vector3 FirstPosition, LastPosition;
        platform::Color OldColor, NewColor;
        // A removed product as it was: its record, saved line, parts' looks (made by
        // RemoveObject, given back by the re-creation).
        struct Kept;
        std::shared_ptr<const Kept> kept;
    };
    // The records by the command that makes each: what each keeps is in Entry.
    struct AddObjectCommand : Entry {
        AddObjectCommand(platform::GameObject* placed, std::string productCode);
    };
    struct RemoveObjectCommand : Entry {
        explicit RemoveObjectCommand(std::string productCode);
    };
    struct MovementCommand : Entry {
        explicit MovementCommand(platform::GameObject* moved);
    };
    struct AddMaterialCommand : Entry {
        AddMaterialCommand(platform::GameObject* owner, std::string oldCode, std::string newCode);
    };
    struct ChangeColorCommand : Entry {
        ChangeColorCommand(platform::GameObject* owner, platform::Color before, platform::Color after);
    };
    std::vector<Entry> undoStack;
    std::vector<Entry> redoStack;
    // A re-creation waits for its package; Undo and Redo are ignored meanwhile, so the
    // stacks keep their order.
    bool busy = false;
    // Shown as not interactable while busy.
    platform::Ref<platform::GameObject> UndoButton, RedoButton;

    void AddObject(platform::GameObject* placed, const std::string& code);
    void RemoveObject(platform::Transform* removed, const std::string& code);
    // A move: from where the latest drag began to where the product is now.
    void Movement(platform::Transform* moved);
    // The product stands elsewhere than where its latest drag began, and its newest move
    // record does not already end here.
    bool MovedSinceDrag(platform::GameObject* product);
    void AddMaterial(const std::string& oldMaterialCode, const std::string& newMaterialCode,
                     std::vector<int> childIndexes, std::int32_t objectID, platform::GameObject* sceneObject,
                     std::shared_ptr<platform::Material> oldMaterial = nullptr,
                     std::shared_ptr<platform::Material> newMaterial = nullptr);
    void ColorChange(platform::Color newColor, platform::Color oldColor, std::int32_t objectID,
                     platform::GameObject* sceneObject);

    void Undo();
    void Redo();

    // Glass and mirror parts, projector shadows and selectability of a re-created product.
    static void MaterialAdjustments(platform::GameObject* object);
    // The record's product: its reference, else the tagged product of its instance number.
    static platform::GameObject* FindProduct(Entry& e);

    void Update() override;

private:
    void Push(Entry e);
    void Step(std::vector<Entry>& from, std::vector<Entry>& to, bool undoing);
    // Brings a removed product back from its package; the inverse record is pushed when it stands.
    void InstantiateRemovedObject(Entry e, bool undoing);
    platform::Routine<> DownloadRemovedObject(Entry e, bool undoing);
    platform::Routine<> MoveObject(Entry e);
    platform::Routine<> ChangeMaterial(Entry e);
    void ShowBusy();
};

#pragma once
// The room-shape panels of the design screen: the choice of a preset shape, the typed
// edges of a rectangle or an L shape (centimetres) with their checks and messages, and
// the older path that scales a room template.
#include "platform/core/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class ScaleChange : public platform::Component {
    PLATFORM_COMPONENT(ScaleChange)
public:
    platform::Ref<platform::GameObject> RoomCreatePanel, FirstPanel, LOdaPanel, KareOdaPanel;
    platform::Ref<platform::GameObject> LOdaPrefab;
    platform::Ref<platform::InputField> LOdaxIF, LOdayIF, LOdaaIF, LOdabIF, KOdaxIF, KOdayIF;
    platform::Ref<platform::Text> RectengularEdgeA, RectengularEdgeB;
    platform::Ref<platform::Text> LEdgeA, LEdgeB, LEdgeC, LEdgeD;
    platform::Ref<platform::Text> RectengularRoomError, LRoomError, warningText;
    platform::Ref<platform::GameObject> areYouSureRoomCreatePanelL, areYouSureRoomCreatePanelK;
    float scalex = 0, scalez = 0, scalea = 0, scaleb = 0;

    void OpenRoomCreatePanel();
    void CloseRoomCreatePanel();
    void OpenAreYouSureRoomCreatePanelL();
    void CloseAreYouSureRoomCreatePanelL();
    void OpenAreYouSureRoomCreatePanelK();
    void CloseAreYouSureRoomCreatePanelK();
    void OpenKareOdaPanel();
    void OpenLOdaPanel();
    void ReturnFirstPanel();
    void ChangeKareOdaPanel();
    void ChangeLOdaPanel();
    void CreateKRoom();
    void CreateLRoom();

private:
    void BuildTemplate();
};

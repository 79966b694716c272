#pragma once
// Components that catalog list contents and cards carry in their screen data: two that
// size a content rectangle to its children every frame, and three that hold data.
#include <string>

#include "platform/core/Component.h"

// Sizes its rectangle to the sum of its active children's widths (horizontal) or
// heights (vertical). With the kiosk module on, a vertical list counts only its first
// third of children.
class ContentHelper : public platform::Component {
    PLATFORM_COMPONENT(ContentHelper)
public:
    bool Horizontal = false;
    void Update() override;
};

// Horizontal: as ContentHelper. Vertical: rows of 40 units, 164 wide, every child
// counted and placed at its row.
class OnlineCatalogContentHelper : public platform::Component {
    PLATFORM_COMPONENT(OnlineCatalogContentHelper)
public:
    bool Horizontal = false;
    void Update() override;
};

// The catalog address of a brand card.
class CatalogItem : public platform::Component {
    PLATFORM_COMPONENT(CatalogItem)
public:
    std::string CatalogURL;
    std::string ReturnCatalogUrl() const { return CatalogURL; }
};

// The position value of a category card.
class CategoryHierarchy : public platform::Component {
    PLATFORM_COMPONENT(CategoryHierarchy)
public:
    int Order = 0;
};

class DownloadManager : public platform::Component {
    PLATFORM_COMPONENT(DownloadManager)
};

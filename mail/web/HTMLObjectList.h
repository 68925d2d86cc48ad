#pragma once

#include <QtCore/QString>

// The HTML snippets the editor inserts: an action with tag 101 + n inserts entry n.
struct THTMLObjectType
{
    const char *html;
    const char *action; // empty for entry 11, which the image action replaces
    const char16_t *caption;
};

constexpr int HTMLObjectCount = 17;
const THTMLObjectType *HTMLObjectList();
// The text of entry Index, empty outside the list.
QString GetHTMLObject(int Index);

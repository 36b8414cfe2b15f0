// What the screen tests do as a user through the GUI driver: a failure the
// driver meets goes to the running test, an edit's text is typed anew, the
// link of a markup text is clicked, and the open popup's items are read.
#pragma once

#include "platform/gui/menus/CMenu.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/menus/MetroMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guiinput {

using Platform::GuiDriver;

inline void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

inline CString TextOf(GuiDriver& d, int id) { return GuiDriver::Text(d.FindControl(id)); }

// Replaces the text of an edit as a user does: a click, select everything,
// type (an empty text: delete). The keys arrive through the event queue, so
// the script waits for them.
inline void ThenRetype(GuiDriver& d, int id, const char* text)
{
    const CString typed(text);
    d.Then([&d, id, typed] {
        CWnd* edit = d.FindControl(id);
        ASSERT_NE(edit, nullptr);
        d.Click(edit);
        d.Key(edit, 'A', Platform::kControl);
        if (!typed.IsEmpty())
            d.Type(edit, typed);
        else
            d.Key(edit, VK_DELETE);
    });
    d.ThenWaitUntil([&d, id, typed] { return TextOf(d, id) == typed; }, std::string("the typed ") + text);
}

// A click on the first link of a markup text.
inline void ClickLink(GuiDriver& d, int id)
{
    auto* text = dynamic_cast<CHtmlTextCtrl*>(d.FindControl(id));
    ASSERT_NE(text, nullptr);
    RECT area{};
    ASSERT_TRUE(text->GetAreaRect(0, &area));
    EXPECT_TRUE(d.Click(text, CRect(area).CenterPoint()));
}

// The texts of the open popup, top to bottom.
inline std::vector<std::string> MenuTexts()
{
    std::vector<std::string> texts;
    auto* menu = dynamic_cast<CMetroMenu*>(Platform::OpenMenu::Menu(0));
    if (menu == nullptr)
        return texts;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        texts.emplace_back(menu->GetItemText(menu->GetMenuItemID(i)).GetString());
    return texts;
}

} // namespace guiinput

// What the screen tests do as a user through the GUI driver: a failure the
// driver meets goes to the running test, an edit's text is typed anew, the
// link of a markup text is clicked, and the open popup and the message boxes
// shown are read.
#pragma once

#include "platform/gui/menus/CMenu.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/menus/MetroMenu.h"

#include <gtest/gtest.h>

#include <cstddef>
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

// Lines typed anew into a multi-line edit, Enter between them; the script
// waits until the edit shows them.
inline void ThenRetypeLines(GuiDriver& d, int id, const std::vector<const char*>& lines)
{
    d.Then([&d, id, lines] {
        CWnd* edit = d.FindControl(id);
        ASSERT_NE(edit, nullptr);
        d.Click(edit);
        d.Key(edit, 'A', Platform::kControl);
        d.Key(edit, VK_DELETE);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                d.Key(edit, VK_RETURN);
            d.Type(edit, lines[i]);
        }
    });
    CString joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += CString(i > 0 ? "\n" : "") + lines[i];
    d.ThenWaitUntil(
        [&d, id, joined] {
            CString shown = TextOf(d, id);
            shown.Remove('\r');
            return shown == joined;
        },
        "the typed lines");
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

// A popup menu or list is open (one level, no submenu).
inline bool MenuOpen() { return Platform::OpenMenu::Levels() == 1; }

// The text of the i-th message box shown; empty when fewer were shown.
inline std::string Message(const GuiDriver& d, std::size_t i)
{
    return i < d.MessageBoxes().size() ? std::string(d.MessageBoxes()[i].text.GetString()) : std::string();
}

} // namespace guiinput

// The outline walk over qpdf's objects. Apart from the rest of the engine:
// qpdf 11's headers build only as C++17 with clang (its JSON type holds a vector
// of itself), so the fuzz build compiles this file in that standard.
#include "OutlineReader.h"

#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <map>
#include <set>

namespace PdfEngine {

namespace {

// A destination as an outline entry or its GoTo action names it: an array whose
// first element is the page (or, in some writers' files, its 0-based number), a
// dictionary holding it under /D, or a name to look up in the catalog.
class DestinationPages {
public:
    explicit DestinationPages(QPDF& pdf) : m_pdf(pdf), m_root(pdf.getRoot())
    {
        // A page tree qpdf cannot read leaves the entries without pages.
        try {
            const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
            for (size_t i = 0; i < pages.size(); ++i)
                m_index.emplace(pages[i].getObjGen(), static_cast<int>(i));
            m_count = static_cast<int>(pages.size());
        } catch (const std::exception&) {
            m_index.clear();
            m_count = 0;
        }
    }

    // 0-based; -1 when it points at no page of the file.
    int PageOf(QPDFObjectHandle dest)
    {
        // A name may lead to a dictionary with /D, which leads no further than that.
        for (int step = 0; step < 3 && !dest.isNull(); ++step) {
            if (dest.isArray()) {
                if (dest.getArrayNItems() < 1)
                    return -1;
                QPDFObjectHandle page = dest.getArrayItem(0);
                if (page.isInteger()) {
                    const long long n = page.getIntValue();
                    return n >= 0 && n < m_count ? static_cast<int>(n) : -1;
                }
                if (!page.isIndirect())
                    return -1;
                auto it = m_index.find(page.getObjGen());
                return it != m_index.end() ? it->second : -1;
            }
            if (dest.isDictionary())
                dest = dest.getKey("/D");
            else if (dest.isName())
                dest = m_root.getKey("/Dests").isDictionary() ? m_root.getKey("/Dests").getKey(dest.getName())
                                                              : QPDFObjectHandle::newNull();
            else if (dest.isString())
                dest = Named(dest.getUTF8Value());
            else
                return -1;
        }
        return -1;
    }

private:
    QPDFObjectHandle Named(const std::string& name)
    {
        QPDFObjectHandle names = m_root.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        QPDFObjectHandle found;
        if (tree.isDictionary() && QPDFNameTreeObjectHelper(tree, m_pdf, false).findObject(name, found))
            return found;
        // PDF 1.1 files keep their names in the catalog's /Dests dictionary.
        QPDFObjectHandle old = m_root.getKey("/Dests");
        return old.isDictionary() ? old.getKey("/" + name) : QPDFObjectHandle::newNull();
    }

    QPDF& m_pdf;
    QPDFObjectHandle m_root;
    std::map<QPDFObjGen, int> m_index;
    int m_count = 0;
};

} // namespace

std::vector<LoadedOutline> ReadOutlinesOf(const std::string& nativePath, const std::string& utf8Password, int pageCount,
                                          int maxDepth, int maxCount)
{
    std::vector<LoadedOutline> result;
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.processFile(nativePath.c_str(), utf8Password.c_str());
        QPDFObjectHandle outlines = file.getRoot().getKey("/Outlines");
        if (!outlines.isDictionary())
            return result;
        DestinationPages dests(file);
        // Depth first, parents before their children: the order a reader lists
        // them. levels.back() is the next entry of the deepest open level; an
        // entry seen before (a /First or /Next pointing back) ends its level.
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> levels{outlines.getKey("/First")};
        while (!levels.empty() && result.size() < static_cast<size_t>(maxCount)) {
            QPDFObjectHandle item = levels.back();
            if (!item.isDictionary() || (item.isIndirect() && !seen.insert(item.getObjGen()).second)) {
                levels.pop_back();
                continue;
            }
            levels.back() = item.getKey("/Next");
            LoadedOutline o;
            QPDFObjectHandle title = item.getKey("/Title");
            if (title.isString()) {
                const std::string utf8 = title.getUTF8Value();
                QString t = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
                o.title.assign(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size()));
            }
            QPDFObjectHandle dest = item.getKey("/Dest");
            if (dest.isNull()) {
                QPDFObjectHandle action = item.getKey("/A");
                if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                    dest = action.getKey("/D");
            }
            const int p = dests.PageOf(dest);
            o.page = p >= 0 && p < pageCount ? p + 1 : 0;
            result.push_back(std::move(o));
            if (levels.size() < static_cast<size_t>(maxDepth))
                levels.push_back(item.getKey("/First"));
        }
    } catch (const std::exception&) {
        // A file qpdf cannot read further keeps the entries read so far.
    }
    return result;
}

} // namespace PdfEngine

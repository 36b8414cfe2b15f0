#include "app/CommandLine.h"

namespace {

// The rest of arg after prefix when arg starts with it (any case), else null.
bool StartsWithOption(const CString& arg, const char* prefix, CString* rest)
{
    const int n = static_cast<int>(std::char_traits<char>::length(prefix));
    if (arg.GetLength() < n || arg.Left(n).CompareNoCase(prefix) != 0)
        return false;
    if (rest != nullptr)
        *rest = arg.Mid(n);
    return true;
}

bool IsOption(const CString& arg)
{
    return arg.CompareNoCase("/version") == 0 || arg.CompareNoCase("/import") == 0 ||
           StartsWithOption(arg, "/import:", nullptr) || StartsWithOption(arg, "/base:", nullptr);
}

} // namespace

CString ParseImportArgument(const std::vector<CString>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        CString rest;
        if (!StartsWithOption(args[i], "/import:", &rest))
            continue;
        // An unquoted name runs to the end of the line, blanks included: a name
        // with blanks (or a blank after the colon) arrives as several arguments,
        // joined again up to the next option.
        for (std::size_t j = i + 1; j < args.size() && !IsOption(args[j]); ++j)
            rest += " " + args[j];
        int start = 0;
        while (start < rest.GetLength() && (rest[start] == ' ' || rest[start] == '"'))
            ++start;
        int end = rest.Find('"', start);
        if (end < 0)
            end = rest.GetLength();
        CString name = rest.Mid(start, end - start);
        if (!name.IsEmpty() && name[name.GetLength() - 1] == '\\')
            name = name.Left(name.GetLength() - 1);
        return name;
    }
    return CString();
}

CommandLine ParseCommandLine(const std::vector<CString>& args)
{
    CommandLine line;
    for (const CString& arg : args) {
        CString rest;
        if (arg.CompareNoCase("/version") == 0)
            line.version = true;
        else if (arg.CompareNoCase("/import") == 0 || StartsWithOption(arg, "/import:", nullptr))
            line.import = true;
        else if (StartsWithOption(arg, "/base:", &rest))
            line.baseFolder = rest;
    }
    line.importFile = ParseImportArgument(args);
    return line;
}

// Fails when two files define a class or struct of one name: the areas link into one
// program (and into the test programs and benchmarks), and one name with two definitions
// breaks the one-definition rule (a clash of two struct layouts crashed the program once).
// Nested types and types of unnamed namespaces or of function bodies are the file's own
// and do not count.
//
//   duplicate_types [--allow <allowed names file>] <folder>...
//
// The allowed names file lists names (one a line, "#" starts a comment) whose duplicates
// are known and being removed; a listed name that is no longer duplicated is reported too,
// so that the list empties.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text with comments, string and character literals and preprocessor lines blanked
// (line breaks kept, so that line numbers stay).
std::string Blank(const std::string& in) {
    // The scan reads the untouched input and blanks a copy of equal length, so text already
    // blanked cannot affect what follows and every offset stays valid.
    std::string out = in;
    size_t i = 0;
    const size_t n = in.size();
    // Stays true while a line has shown only blanks, so an indented "#" still starts a directive.
    bool lineStart = true;
    auto blank = [&](size_t from, size_t to) {
        // The bound on n matters: callers may pass an end past the text when a literal is not
        // closed.
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < n) {
        const char c = in[i];
        if (lineStart && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {
            // A backslash before the line break carries the directive on, so a macro of several
            // lines is blanked whole and its braces do not upset the scope count.
            size_t e = i;
            while (e < n && !(in[e] == '\n' && in[e - 1] != '\\')) ++e;
            blank(i, e);
            i = e;
            continue;
        }
        lineStart = c == '\n';
        if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            size_t e = in.find('\n', i);
            if (e == std::string::npos) e = n;
            blank(i, e);
            i = e;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            size_t e = in.find("*/", i + 2);
            e = e == std::string::npos ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == 'R' && i + 1 < n && in[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(in[i - 1])))) {
            // A raw string ends only at its own delimiter: after R"sql( the scan looks for )sql"
            // and passes over plain quotes. This branch must come before the one for ordinary
            // strings, which would stop at the first inner quote.
            const size_t open = in.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string end = ")" + in.substr(i + 2, open - i - 2) + "\"";
            size_t e = in.find(end, open);
            e = e == std::string::npos ? n : e + end.size();
            blank(i, e);
            i = e;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(in[i - 1]))))) {
            // An apostrophe after a hexadecimal digit does not get here, as in 1'000 it separates
            // digits. A backslash skips two characters, so an escaped quote does not close the
            // literal, and an unclosed one stops at the line end.
            size_t e = i + 1;
            while (e < n && in[e] != c && in[e] != '\n') e += in[e] == '\\' ? 2 : 1;
            blank(i, e + 1);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// A word, a "::" or a single other character, with its line counted from 1.
struct Token {
    std::string text;
    int line;
};

std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> out;
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        // The character functions need an unsigned value; a negative char would be undefined
        // behaviour.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(c)) {
            ++i;
        } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
            // Bytes from 0x80 up count as letters, so a name in UTF-8 Chinese characters stays one
            // word.
            size_t e = i;
            while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_' ||
                                       static_cast<unsigned char>(text[e]) >= 0x80))
                ++e;
            out.push_back({text.substr(i, e - i), line});
            i = e;
        } else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            // Kept as one token, so that a lone ":" after a type's name can be read as the start
            // of its bases.
            out.push_back({"::", line});
            i += 2;
        } else {
            out.push_back({std::string(1, text[i]), line});
            ++i;
        }
    }
    return out;
}

struct Definition {
    std::string file;
    int line;
};

// The class and struct definitions at namespace scope (global or named namespaces).
void Collect(const std::string& file, const std::string& text, std::map<std::string, std::vector<Definition>>& out) {
    // Named scopes become part of a type's name, Transparent ones are looked through, and Other
    // ones hide whatever is defined inside them.
    enum class Scope { Named, Transparent, Other };
    struct Frame {
        Scope kind;
        std::string name;
    };
    std::vector<Frame> stack;
    const std::vector<Token> t = Tokens(Blank(text));
    // An empty stack passes as well, which is the global namespace.
    auto atNamespaceScope = [&] {
        return std::all_of(stack.begin(), stack.end(), [](const Frame& f) { return f.kind != Scope::Other; });
    };
    auto qualified = [&](const std::string& name) {
        std::string q;
        for (const Frame& f : stack)
            if (f.kind == Scope::Named) q += f.name + "::";
        return q + name;
    };
    // What the next "{" opens.
    std::vector<Frame> pending;
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string& w = t[i].text;
        if (w == "namespace") {
            // The tokens up to the brace are joined, so "namespace a::b {" gives "a::b". An alias
            // stops at "=" and a using directive at ";", and neither opens a scope. An unnamed
            // namespace becomes Other, which keeps its types out of the result.
            std::string name;
            size_t k = i + 1;
            while (k < t.size() && t[k].text != "{" && t[k].text != ";" && t[k].text != "=") name += t[k++].text;
            if (k < t.size() && t[k].text == "{") {
                pending.push_back({name.empty() ? Scope::Other : Scope::Named, name});
                // Steps back by one so that the loop's increment lands on the brace, which then
                // takes the pending frame.
                i = k - 1;
            }
        } else if (w == "extern" && i + 1 < t.size() && t[i + 1].text == "{") {
            pending.push_back({Scope::Transparent, {}});  // extern "C" { (the literal is blanked)
        } else if ((w == "class" || w == "struct" || w == "union") && !(i > 0 && t[i - 1].text == "enum") &&
                   !(i > 0 && t[i - 1].text == "friend") && i + 1 < t.size()) {
            // An "enum class E : int {" is kept out above, since it would read like a class with a
            // base. A type without a name fails the next check, and its brace then opens an Other
            // scope.
            const std::string name = t[i + 1].text;
            if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_' ||
                  static_cast<unsigned char>(name[0]) >= 0x80))
                continue;
            size_t k = i + 2;
            if (k < t.size() && t[k].text == "final") ++k;
            // Drops forward declarations, variables, template parameters and specializations,
            // where the name is followed by something else. In "struct Outer::Inner {" the next
            // token is "::", so that is passed over too.
            if (k >= t.size() || (t[k].text != "{" && t[k].text != ":")) continue;
            // Bases up to the opening brace; a ";" first makes it no definition.
            size_t b = k;
            while (b < t.size() && t[b].text != "{" && t[b].text != ";") ++b;
            if (b >= t.size() || t[b].text != "{") continue;
            // Recorded before the type's own frame is pushed; after that, types nested in it are
            // no longer at namespace scope.
            if (atNamespaceScope()) out[qualified(name)].push_back({file, t[i].line});
            pending.push_back({Scope::Other, name});
            i = b - 1;
        } else if (w == "{") {
            if (!pending.empty()) {
                stack.push_back(pending.back());
                pending.clear();
            } else {
                // A brace that nothing announced, such as a function body, an enum or an
                // initializer; types inside it are local.
                stack.push_back({Scope::Other, {}});
            }
        } else if (w == "}") {
            if (!stack.empty()) stack.pop_back();
        } else if (w == ";") {
            pending.clear();
        }
    }
}

bool IsSource(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc";
}

}  // namespace

// Returns 0 when all is well, 1 when a duplicate or an outdated allowed name is found, and 2 for
// bad arguments or an unreadable list.
int main(int argc, char** argv) {
    std::vector<fs::path> roots;
    std::string allowFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--allow" && i + 1 < argc) allowFile = argv[++i];
        else roots.push_back(a);
    }
    if (roots.empty()) {
        std::cerr << "usage: duplicate_types [--allow <allowed names file>] <folder>...\n";
        return 2;
    }
    std::set<std::string> allowed;
    if (!allowFile.empty()) {
        std::ifstream f(allowFile);
        if (!f) {
            std::cerr << "cannot read " << allowFile << "\n";
            return 2;
        }
        for (std::string line; std::getline(f, line);) {
            // Without a "#", find gives npos and the whole line stays. With the blanks removed,
            // "a::B  # old" leaves "a::B", the qualified form that Collect builds.
            line = line.substr(0, line.find('#'));
            line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }), line.end());
            if (!line.empty()) allowed.insert(line);
        }
    }
    // One map for all the folders, so that a name defined in two of them meets here.
    std::map<std::string, std::vector<Definition>> defs;
    for (const fs::path& root : roots) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
        // Directory iteration has no fixed order; sorting keeps the report the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            std::ifstream f(p, std::ios::binary);
            std::stringstream s;
            s << f.rdbuf();
            // The folder's own name leads the path, so files of equal relative path in two folders
            // count as two: /work/src with a/b.h gives src/a/b.h.
            Collect((root.filename() / fs::relative(p, root)).generic_string(), s.str(), defs);
        }
    }
    int failures = 0;
    std::set<std::string> stillDuplicated;
    for (const auto& [name, where] : defs) {
        std::set<std::string> fileSet;
        // Files are counted, not definitions. Two definitions in one file, as under #if and #else,
        // whose directives are blanked, are no clash.
        for (const Definition& d : where) fileSet.insert(d.file);
        if (fileSet.size() < 2) continue;
        if (allowed.count(name)) {
            // Noted as still in use, so the check of the list below leaves it alone.
            stillDuplicated.insert(name);
            std::cout << "known duplicate (allowed): " << name << "\n";
            continue;
        }
        ++failures;
        std::cout << "FAIL: " << name << " is defined in more than one file:\n";
        for (const Definition& d : where) std::cout << "  " << d.file << ":" << d.line << "\n";
    }
    // An outdated entry fails the run as a duplicate does; left in the list, it would let a later
    // clash of that name through.
    for (const std::string& name : allowed)
        if (!stillDuplicated.count(name)) {
            ++failures;
            std::cout << "FAIL: " << name << " is allowed as a duplicate but is defined once now: drop it from the list\n";
        }
    if (failures == 0) std::cout << "OK: " << defs.size() << " class and struct names, each defined once\n";
    return failures == 0 ? 0 : 1;
}

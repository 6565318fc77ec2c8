/*
 * Turns the list of drawn frames into one HTML table. The frames are first grouped by scene and
 * frame name, with one picture per back end in each group; the rows are then written in order of
 * first appearance, and a back end without a picture gets a "not drawn" cell. The groups hold
 * pointers into the caller's vector, so it must not change during the call. Scene, name,
 * description and picture names pass through escaped() on their way into the markup.
 */
#include "IndexPage.h"

#include <fstream>
#include <map>

namespace demo {

namespace {

// Works character by character on the input, so the ampersand of an entity just written is not
// escaped again. Apostrophes stay as they are, so attribute values built from the result need
// double quotes.
std::string escaped(const std::string &text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is the name.
std::string fileName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

} // namespace

bool writeIndexPage(const std::string &dir, const std::vector<DrawnFrame> &frames)
{
    // Rows in the order the frames were first drawn; a row holds one
    // picture per back end.
    std::vector<std::pair<std::string, std::string>> order;
    // The map sorts by key, which would lose the drawing order; that is why the keys are also kept
    // in order.
    std::map<std::pair<std::string, std::string>, std::map<Backend, const DrawnFrame *>> rows;
    for (const DrawnFrame &f : frames) {
        if (f.png.empty())
            continue;
        const auto key = std::make_pair(f.scene, f.name);
        if (rows.find(key) == rows.end())
            order.push_back(key);
        // A later frame with the same scene, name and back end replaces the earlier one in its
        // cell.
        rows[key][f.backend] = &f;
    }
    std::ofstream out(dir + "/index.html");
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>Tessaline demo</title>\n<style>\n"
           "body { font-family: sans-serif; margin: 1em; background: #f4f4f4; }\n"
           "table { border-collapse: collapse; }\n"
           "td, th { border: 1px solid #ccc; padding: 6px; vertical-align: top; background: #fff; }\n"
           "td.about { width: 22em; }\n"
           "img { width: 560px; display: block; }\n"
           ".scene { font-weight: bold; }\n"
           "</style>\n</head>\n<body>\n<h1>Tessaline demo</h1>\n"
           "<p>Every frame the demo drew, on a GDI window and on a render-library surface. "
           "A picture links to its full size.</p>\n<table>\n"
           "<tr><th>scene and frame</th><th>GDI</th><th>render library</th></tr>\n";
    std::string lastScene;
    for (const auto &key : order) {
        const auto &row = rows[key];
        // A key enters order only together with its first picture, so a row is never empty here.
        const DrawnFrame &first = *row.begin()->second;
        out << "<tr><td class=\"about\"><div class=\"scene\">" << escaped(key.first) << "</div>";
        // The description appears only on the first row of a run of rows from one scene.
        if (key.first != lastScene)
            out << "<div>" << escaped(first.about) << "</div>";
        out << "<div>frame " << first.frame << ": " << escaped(key.second) << "</div></td>";
        lastScene = key.first;
        for (Backend b : {Backend::Gdi, Backend::Lumacore}) {
            auto it = row.find(b);
            if (it == row.end()) {
                out << "<td>not drawn</td>";
                continue;
            }
            const std::string png = escaped(fileName(it->second->png));
            out << "<td><a href=\"" << png << "\"><img src=\"" << png << "\" alt=\"" << escaped(key.first) << " "
                << escaped(key.second) << " " << backendName(b) << "\"></a></td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    // A failed open leaves the stream in a failed state and turns the writes into no-ops, so this
    // test covers it too.
    return static_cast<bool>(out);
}

} // namespace demo

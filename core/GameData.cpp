#include "core/GameData.h"

#include <algorithm>

#include "engine/Json.h"

namespace bingo {
namespace {

// A note fit for one log line: control bytes of a stored text must not break the line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

// The longest prefix of `text` that is at most `bytes` long and ends between characters.
std::string CutAtCharacter(const std::string& text, size_t bytes) {
    size_t end = std::min(bytes, text.size());
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

bool ReadGameDataDocument(std::string_view text, GameData& out, const engine::IClock& clock,
                          std::vector<std::string>& notes, std::string* error) {
    notes.clear();
    std::vector<engine::json::MemberIssue> issues;
    if (!engine::json::ReadMemberByMember(text, out, clock, issues, error)) return false;
    for (const auto& issue : issues) notes.push_back(OneLine("member " + issue.member + ": " + issue.what));
    if (out.BingoTickets > kMaxBingoTickets) {
        notes.push_back("member BingoTickets: " + std::to_string(out.BingoTickets) + " is above the cap; read as " +
                        std::to_string(kMaxBingoTickets));
        out.BingoTickets = kMaxBingoTickets;
    }
    if (out.UserID && out.UserID->size() > kMaxUserIdBytes) {
        notes.push_back("member UserID: " + std::to_string(out.UserID->size()) + " bytes long; cut to " +
                        std::to_string(kMaxUserIdBytes));
        out.UserID = CutAtCharacter(*out.UserID, kMaxUserIdBytes);
    }
    return true;
}

}  // namespace bingo

// The battle's block of a saved game: written after the shell's header, found through the directory word
// at offset 8, and read back into a battle loaded again from the same scenario with every value checked
// before anything is taken.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/AppTexts.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/SaveFile.h"
#include "game/rules/ScenarioReader.h"
#include "game/rules/TurnControl.h"
#include "game/rules/VXLogicalLayer.h"

namespace {

// Where the shell's directory keeps the battle's block.
constexpr uint32_t kDirectoryWord = 8;
using rules::kMaxSavedGameBytes;
// The longest AI script name a block may hold.
constexpr size_t kMaxSavedScriptName = 127;
// The most data words a plan may hold: the interpreter's whole data memory.
constexpr uint32_t kMaxPlanWords = 1U << 20;
// "The saved game you have selected is damaged."
constexpr int16_t kSaveDamaged = 187;

constexpr uint8_t kHomeAIFlag = 1;
constexpr uint8_t kVisitorAIFlag = 2;

// The computer opponents' plans follow the turn control's block: the tag "VXPL", a u32 length of what
// follows, a u8 count of plans, and per plan its side's flag, the u16 length and the characters of its
// script's name, the u32 data words of the script's variables and a u32 count of data words followed by
// those words as i32. A reader that knows nothing of them stops before the tag.
constexpr uint32_t kPlanTag = 0x4C505856;
using rules::PlanProgress;

// A machine without a turn control (a network game's client) keeps the turn it last heard begin after the
// plans: the tag "VXTN", a u32 length of 2 and the turn as i16. The turn control's block holds it where
// there is one.
constexpr uint32_t kTurnTag = 0x4E545856;
constexpr uint32_t kTurnLength = 2;

void WritePlans(SuperString& stream, const std::vector<std::pair<uint8_t, PlanProgress>>& plans) {
    SuperString body(static_cast<int32_t>(kMaxSavedGameBytes));
    WriteUnsignedChar(body, static_cast<uint8_t>(plans.size()));
    for (const auto& [side, plan] : plans) {
        WriteUnsignedChar(body, side);
        WriteUnsignedShort(body, static_cast<uint16_t>(plan.script.size()));
        static_cast<void>(body.Append(plan.script.data(), static_cast<int32_t>(plan.script.size())));
        WriteUnsignedInt(body, static_cast<uint32_t>(plan.globalWords));
        WriteUnsignedInt(body, static_cast<uint32_t>(plan.words.size()));
        for (int32_t word : plan.words) {
            WriteInt(body, word);
        }
    }
    if (body.Failed()) {
        stream.SetFailed();
        return;
    }
    const std::string bytes = body.Bytes();
    WriteUnsignedInt(stream, kPlanTag);
    WriteUnsignedInt(stream, static_cast<uint32_t>(bytes.size()));
    static_cast<void>(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
}

// Whether the optional block tagged `tag` follows, read past its tag when it does; when it does not (another
// tag, or the block's end), the stream stays where it was, unfailed, for what reads on.
bool TagFollows(SuperString& stream, uint32_t tag) {
    const int32_t at = stream.GetReadPosition();
    uint32_t found = 0;
    if (stream.GetLength() - at < 4 || ReadUnsignedInt(stream, found).Failed() || found != tag) {
        stream.ClearFailed();
        stream.SetReadPosition(at);
        return false;
    }
    return true;
}

// The plans after the turn control's block, when its tag follows, into `plans` by side flag; false, with
// nothing taken, for a length past the stream's end, a side not led by the computer or named twice, a name
// or a count out of range, or a length other than what the plans fill.
bool ReadPlans(SuperString& stream, uint8_t computerSides, std::map<uint8_t, PlanProgress>& plans) {
    if (!TagFollows(stream, kPlanTag)) {
        return true;
    }
    uint32_t length = 0;
    if (ReadUnsignedInt(stream, length).Failed() ||
        length > static_cast<uint32_t>(stream.GetLength() - stream.GetReadPosition())) {
        return false;
    }
    const int32_t end = stream.GetReadPosition() + static_cast<int32_t>(length);
    uint8_t count = 0;
    ReadUnsignedChar(stream, count);
    std::map<uint8_t, PlanProgress> read;
    for (uint8_t i = 0; i < count && !stream.Failed(); ++i) {
        uint8_t side = 0;
        uint16_t nameLength = 0;
        uint32_t globalWords = 0;
        uint32_t wordCount = 0;
        ReadUnsignedChar(stream, side);
        ReadUnsignedShort(stream, nameLength);
        if (stream.Failed() || (side != kHomeAIFlag && side != kVisitorAIFlag) ||
            (computerSides & side) == 0 || read.contains(side) || nameLength > kMaxSavedScriptName) {
            return false;
        }
        PlanProgress plan;
        plan.script.assign(nameLength, '\0');
        if (!stream.Read(plan.script.data(), nameLength) || ReadUnsignedInt(stream, globalWords).Failed() ||
            ReadUnsignedInt(stream, wordCount).Failed() || globalWords > kMaxPlanWords ||
            wordCount > kMaxPlanWords || end < stream.GetReadPosition() ||
            wordCount > static_cast<uint32_t>(end - stream.GetReadPosition()) / 4) {
            return false;
        }
        plan.globalWords = static_cast<int32_t>(globalWords);
        plan.words.resize(wordCount);
        for (int32_t& word : plan.words) {
            ReadInt(stream, word);
        }
        read[side] = std::move(plan);
    }
    if (stream.Failed() || stream.GetReadPosition() != end) {
        return false;
    }
    plans = std::move(read);
    return true;
}

// The turn of a machine without a turn control, when its tag follows, into `turn`; false, with nothing
// taken, for a length other than the turn's or a turn below the first.
bool ReadTurn(SuperString& stream, std::optional<int16_t>& turn) {
    if (!TagFollows(stream, kTurnTag)) {
        return true;
    }
    uint32_t length = 0;
    int16_t value = 0;
    if (ReadUnsignedInt(stream, length).Failed() || length != kTurnLength ||
        ReadShort(stream, value).Failed() || value < 0) {
        return false;
    }
    turn = value;
    return true;
}

// The numbers of the units, each as i16 after a u16 count.
template <class T>
void WriteNumbers(SuperString& stream, const List<T*>& units) {
    WriteUnsignedShort(stream, static_cast<uint16_t>(units.Count()));
    for (const T* unit : units) {
        WriteShort(stream, unit->GetUnitNumber());
    }
}

// A u16 count and that many i16 values into `values`; false, with the stream failed, for a count above
// `most` or a block cut short.
bool ReadShorts(SuperString& stream, int32_t most, std::vector<int16_t>& values) {
    uint16_t count = 0;
    if (ReadUnsignedShort(stream, count).Failed() || count > most) {
        stream.SetFailed();
        return false;
    }
    values.assign(count, 0);
    for (int16_t& value : values) {
        ReadShort(stream, value);
    }
    return !stream.Failed();
}

// Each number as the unit `find` gives for it, into `into`; false when a number names none.
template <class T, class Find>
bool Units(const std::vector<int16_t>& numbers, Find find, List<T*>& into) {
    for (int16_t number : numbers) {
        T* unit = find(number);
        if (unit == nullptr) {
            return false;
        }
        into.Append(unit);
    }
    return true;
}

}  // namespace

short VXLogicalLayer::WriteSaveBlock(const std::string& file) {
    SuperString block(static_cast<int32_t>(kMaxSavedGameBytes));
    if (WriteBattleBlock(block) && rules::AppendSaveBlock(file, block.Bytes(), kDirectoryWord)) {
        return 1;
    }
    // The shell fails the whole save; the answer alone may be hidden by other owners' answers.
    static_cast<void>(DirectQuery(msg::SaveBlockFailed));
    return 0;
}

bool VXLogicalLayer::WriteBattleBlock(SuperString& stream) {
    for (const List<Combat*>* side : {&homeCombatUnits, &visitorCombatUnits}) {
        for (Combat* unit : *side) {
            unit->WriteState(stream);
        }
    }
    for (Leader* leader : leaders) {
        leader->WriteState(stream);
    }
    WriteNumbers(stream, computerLeaders);
    WriteUnsignedChar(stream,
                      static_cast<uint8_t>((homeAI ? kHomeAIFlag : 0) | (visitorAI ? kVisitorAIFlag : 0)));
    WriteUnsignedShort(stream, static_cast<uint16_t>(aiScriptName.size()));
    static_cast<void>(stream.Append(aiScriptName.data(), static_cast<int32_t>(aiScriptName.size())));
    WriteUnsignedShort(stream, static_cast<uint16_t>(pendingCombats.Count()));
    for (const CombatStruct& combat : pendingCombats) {
        WriteNumbers(stream, combat.attackers);
        WriteNumbers(stream, combat.defenders);
        WriteNumbers(stream, combat.attackerLeaders);
        WriteNumbers(stream, combat.defenderLeaders);
        WriteUnsignedShort(stream, static_cast<uint16_t>(combat.chargeFlags.Count()));
        for (short flag : combat.chargeFlags) {
            WriteShort(stream, flag);
        }
        WriteShort(stream, combat.targetHex);
    }
    if (gameControl) {
        gameControl->Save(stream);
    }
    std::vector<std::pair<uint8_t, PlanProgress>> plans;
    for (const auto& [side, ai] :
         {std::pair{kHomeAIFlag, homeAI.get()}, std::pair{kVisitorAIFlag, visitorAI.get()}}) {
        PlanProgress plan = ai != nullptr ? ai->Progress() : PlanProgress{};
        if (!plan.script.empty()) {
            plans.emplace_back(side, std::move(plan));
        }
    }
    if (!plans.empty()) {
        WritePlans(stream, plans);
    }
    if (!gameControl) {
        WriteUnsignedInt(stream, kTurnTag);
        WriteUnsignedInt(stream, kTurnLength);
        WriteShort(stream, turnNumber);
    }
    return !stream.Failed();
}

short VXLogicalLayer::ReadSaveBlock(const std::string& file) {
    int16_t refused = kSaveDamaged;
    std::string bytes;
    uint32_t start = 0;
    if (rules::ReadSaveFile(file, kDirectoryWord, bytes, start)) {
        SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
        if (stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()))) {
            stream.SetReadPosition(static_cast<int32_t>(start));
            refused = ReadBattleBlock(stream);
        }
    }
    // A damaged block fails the whole open, which the shell tells the player; a script that fails to
    // compile ends the battle as at its start.
    if (refused == kSaveDamaged) {
        static_cast<void>(DirectQuery(msg::SaveBlockFailed));
        return 0;
    }
    if (refused != 0) {
        ReportBattleError(refused);
        return 0;
    }
    return 1;
}

int16_t VXLogicalLayer::ReadBattleBlock(SuperString& stream) {
    // Everything is read and checked first; the battle takes it only when the whole block is sound.
    std::vector<VXUnit*> units;
    for (const List<Combat*>* side : {&homeCombatUnits, &visitorCombatUnits}) {
        units.insert(units.end(), side->begin(), side->end());
    }
    units.insert(units.end(), leaders.begin(), leaders.end());
    const int32_t statesStart = stream.GetReadPosition();
    for (const VXUnit* unit : units) {
        if (!unit->CheckState(stream)) {
            return kSaveDamaged;
        }
    }
    const int32_t statesChecked = stream.GetReadPosition();

    const auto findCombat = [this](int16_t number) { return FindCombatUnitByNumber(number); };
    const auto findLeader = [this](int16_t number) { return FindLeaderByNumber(number); };
    std::vector<int16_t> numbers;
    List<Leader*> computerLed;
    if (!ReadShorts(stream, leaders.Count(), numbers) || !Units(numbers, findLeader, computerLed)) {
        return kSaveDamaged;
    }
    for (const Leader* leader : computerLed) {
        if (std::count(computerLed.begin(), computerLed.end(), leader) != 1) {
            return kSaveDamaged;
        }
    }
    uint8_t flags = 0;
    uint16_t nameLength = 0;
    ReadUnsignedChar(stream, flags);
    ReadUnsignedShort(stream, nameLength);
    if (stream.Failed() || (flags & ~(kHomeAIFlag | kVisitorAIFlag)) != 0 ||
        nameLength > kMaxSavedScriptName) {
        return kSaveDamaged;
    }
    std::string scriptName(nameLength, '\0');
    if (!stream.Read(scriptName.data(), nameLength) ||
        (nameLength != 0 && rules::DataFileName(scriptName, kMaxSavedScriptName) != scriptName)) {
        return kSaveDamaged;
    }

    uint16_t combatCount = 0;
    // A combat has an attacker, and an attacker is in one combat.
    if (ReadUnsignedShort(stream, combatCount).Failed() || combatCount > combatUnits.Count()) {
        return kSaveDamaged;
    }
    List<CombatStruct> combats;
    for (uint16_t i = 0; i < combatCount; ++i) {
        CombatStruct combat;
        std::vector<int16_t> flagsRead;
        const bool sound = ReadShorts(stream, combatUnits.Count(), numbers) &&
                           Units(numbers, findCombat, combat.attackers) &&
                           ReadShorts(stream, combatUnits.Count(), numbers) &&
                           Units(numbers, findCombat, combat.defenders) &&
                           ReadShorts(stream, leaders.Count(), numbers) &&
                           Units(numbers, findLeader, combat.attackerLeaders) &&
                           ReadShorts(stream, leaders.Count(), numbers) &&
                           Units(numbers, findLeader, combat.defenderLeaders) &&
                           ReadShorts(stream, combatUnits.Count(), flagsRead) &&
                           !ReadShort(stream, combat.targetHex).Failed();
        // One charge flag per attacker, and a target on the map (or none).
        if (!sound || flagsRead.size() != static_cast<size_t>(combat.attackers.Count()) ||
            (combat.targetHex != -1 && (landscape == nullptr || !landscape->IsInsideMap(combat.targetHex)))) {
            return kSaveDamaged;
        }
        for (int16_t flag : flagsRead) {
            combat.chargeFlags.Append(flag);
        }
        combats.Append(combat);
    }
    // The turn control takes its state whole or not at all, so it is read last of the checks but the plans'.
    // The plans follow its block, so a turn control that took its state gets back the one it had when they
    // are refused.
    SuperString controlBefore(static_cast<int32_t>(kMaxSavedGameBytes));
    if (gameControl) {
        gameControl->Save(controlBefore);
    }
    if (gameControl && !gameControl->Load(stream)) {
        return kSaveDamaged;
    }
    std::map<uint8_t, PlanProgress> plans;
    std::optional<int16_t> savedTurn;
    if (!ReadPlans(stream, flags, plans) || !ReadTurn(stream, savedTurn)) {
        if (gameControl) {
            const bool restored = gameControl->Load(controlBefore);
            Assert(restored, "The turn control refused its own state", SourceName(__FILE__), __LINE__);
        }
        return kSaveDamaged;
    }

    const int32_t statesEnd = stream.GetReadPosition();
    stream.SetReadPosition(statesStart);
    VXUnit* selected = nullptr;
    VXUnit* selectedLeader = nullptr;
    for (VXUnit* unit : units) {
        unit->ReadState(stream);
        Assert(!stream.Failed(), "A checked unit state was refused", SourceName(__FILE__), __LINE__);
        if (unit->IsSelected() != 0) {
            VXUnit*& first = unit->IsLeader() != 0 ? selectedLeader : selected;
            first = first != nullptr ? first : unit;
        }
    }
    // A class that reads more of its state than it checks (or less) would have read its neighbour's.
    Assert(stream.GetReadPosition() == statesChecked, "The units read other bytes than they checked",
           SourceName(__FILE__), __LINE__);
    stream.SetReadPosition(statesEnd);
    // The automatic saves of the battle's leaders name the turn the battle was saved in, not the one the
    // layer last heard begin: the turn control's, or on a machine without one the turn it kept.
    if (gameControl) {
        turnNumber = gameControl->GetTurn();
    } else if (savedTurn) {
        turnNumber = *savedTurn;
    }
    for (Leader* leader : computerLed) {
        leader->SetComputerControlled();
        computerLeaders.Append(leader);
    }
    for (const CombatStruct& combat : combats) {
        pendingCombats.Append(combat);
    }
    aiScriptName = scriptName;
    if ((flags & kHomeAIFlag) != 0 && !MakeComputerOpponent(homeAI)) {
        return rules::kBadScript;
    }
    if ((flags & kVisitorAIFlag) != 0 && !MakeComputerOpponent(visitorAI)) {
        return rules::kBadScript;
    }
    // A plan goes on only in the script it was saved from; another script's plan starts afresh.
    for (const auto& [side, plan] : plans) {
        static_cast<void>((side == kHomeAIFlag ? homeAI : visitorAI)->Resume(plan));
    }
    if (VXUnit* unit = selected != nullptr ? selected : selectedLeader) {
        unit->OnSelected();
    }
    return 0;
}

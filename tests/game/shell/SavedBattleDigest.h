// What a battle holds, as lines keyed by what they describe, for the laws that a saved battle opens as it was
// saved: the rules' lines (every unit's saved state, the zone and the hexes about each fighting unit on the
// map, the order of the units sharing a hex, the turn control's) and the presentation's (on both
// physical layers every figure with its figure states and sprites, the figures its figures made included;
// on each landscape at each zoom the scars, the battle arrows and the sprites it owns: debris, fallen
// figures, towers). The presentation's lines are read from the figures and landscapes themselves, not from
// their saved forms, so what a save leaves out shows. Two digests compare line by line, and the difference
// names the unit, figure, sprite or landscape and the field.
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/bus/SuperString.h"
#include "game/control/GameControl.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "game/rules/VXLogicalLayer.h"

namespace savedigest {

// Key to value; neither holds a tab or a line break.
using Lines = std::map<std::string, std::string>;

inline std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

inline std::string ClassName(const void* object, const std::type_info& type) {
    if (object == nullptr) return "null";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}

inline std::string Number(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// The rules: every combat unit and leader by number (a unit that left the battle only as gone, since a
// reopened battle rebuilds it where the scenario placed it) and the turn control's saved state.
inline void AddRules(VXLogicalLayer& layer, Lines& lines) {
    const auto add = [&lines](VXUnit* unit, const char* kind) {
        std::string value = "gone";
        if (unit->IsRemovedFromPlay() == 0) {
            SuperString state;
            unit->WriteState(state);
            value = Hex(state.Bytes());
        }
        lines["rules/" + std::string(kind) + " " + Number(unit->GetUnitNumber(), 3)] = value;
    };
    for (const List<Combat*>* side : {&layer.HomeCombatUnits(), &layer.VisitorCombatUnits()})
        for (Combat* unit : *side) add(unit, "unit");
    for (Leader* leader : layer.Leaders()) add(leader, "leader");
    // The hexes each fighting unit on the map looks at: its zone of control and what lies in front of it,
    // beside it and behind it, as the rules hold them now.
    const auto hexes = [](const List<short>& list) {
        std::string text;
        for (short hex : list) text += " " + std::to_string(hex);
        return text;
    };
    for (const List<Combat*>* side : {&layer.HomeCombatUnits(), &layer.VisitorCombatUnits()})
        for (Combat* unit : *side)
            if (unit->IsOnMap() != 0)
                lines["rules/unit " + Number(unit->GetUnitNumber(), 3) + "/hexes"] =
                    "zone" + hexes(unit->GetZoneHexes()) + " front" + hexes(unit->GetFrontHexes()) +
                    " flank" + hexes(unit->GetFlankHexes()) + " rear" + hexes(unit->GetRearHexes());
    // Who stands on each hex held by more than one unit, in the order the rules find them there: the
    // first of them is the one a unit looking for an enemy to attack sees.
    if (const VXLogicalLandscape* map = layer.GetLandscape()) {
        const auto addHex = [&lines, map](VXUnit* unit) {
            if (unit->IsOnMap() == 0) return;
            for (int16_t hex : {unit->GetHex(), unit->GetSecondHex()}) {
                const List<const VXUnit*>& held = map->GetUnitsInHex(hex);
                if (hex == -1 || held.Count() < 2) continue;
                std::string order;
                for (const VXUnit* occupant : held) order += " " + std::to_string(occupant->GetUnitNumber());
                lines["rules/hex " + Number(hex, 4)] = order;
            }
        };
        for (const List<Combat*>* side : {&layer.HomeCombatUnits(), &layer.VisitorCombatUnits()})
            for (Combat* unit : *side) addHex(unit);
        for (Leader* leader : layer.Leaders()) addHex(leader);
    }
    if (auto* control = dynamic_cast<GameControl*>(layer.GetGameControl())) {
        SuperString state;
        control->Save(state);
        lines["rules/turn control"] = "turn " + std::to_string(control->GetTurn()) + " entry " +
                                      std::to_string(control->CurrentEntry()) + " state " +
                                      Hex(state.Bytes());
    } else {
        lines["rules/turn control"] = "none";
    }
}

inline std::string SpriteText(const Sprite* sprite) {
    if (sprite == nullptr) return "none";
    std::ostringstream text;
    const Point3D at = sprite->GetPosition();
    text << "hex " << sprite->GetRegion() << " at " << at.x << "," << at.y << "," << at.z << " depth "
         << sprite->GetDepth() << (sprite->IsHidden() ? " hidden" : " shown");
    if (const auto* game = dynamic_cast<const VXSprite*>(sprite)) {
        text << " zooms";
        for (int16_t zoom = 0; zoom < 3; ++zoom) {
            const Point p = game->GetZoomPosition(zoom);
            text << " " << p.x << "," << p.y;
        }
        const FrameInfo frame = game->GetFrame();
        text << " frame " << (frame.name.empty() ? "-" : frame.name) << ":" << frame.frame
             << (game->IsPassive() != 0 ? " passive" : "") << (game->IsRemovable() != 0 ? " removable" : "");
    }
    return text.str();
}

// One figure group: its class and its own state, then each figure's state and sprite. Its raised flags are
// left out: a saved game does not hold them, the leader who was giving orders raises them again as the
// battle goes on.
inline std::vector<std::pair<std::string, std::string>> FigureLines(const PhysicalObject& object) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::ostringstream head;
    head << ClassName(&object, typeid(object)) << " hex " << object.GetRegion() << " sprites "
         << object.GetSpriteCount();
    const auto* figure = dynamic_cast<const VXPhysicalObject*>(&object);
    if (figure != nullptr) {
        head << " facing " << figure->Facing() << " kind " << figure->FigureType() << " cohesion loss "
             << figure->CohesionLoss() << " fallen " << figure->FallenCount() << " destroyed "
             << figure->IsDestroyed() << " routed " << figure->IsRouted();
    }
    lines.emplace_back("", head.str());
    if (figure == nullptr) return lines;
    for (int16_t i = 0; i < figure->FigureCount(); ++i)
        lines.emplace_back("/figure " + Number(i, 2), "state " + std::to_string(figure->FigureState(i)) +
                                                          " " + SpriteText(figure->FigureSprite(i)));
    return lines;
}

// Both physical layers: the units' figures by unit number, the figures they made (riderless horses,
// running chariots) in an order of their own lines, and each landscape.
inline void AddPresentation(VXLogicalLayer& rules, Lines& lines) {
    std::vector<int16_t> numbers;
    for (const List<Combat*>* side : {&rules.HomeCombatUnits(), &rules.VisitorCombatUnits()})
        for (Combat* unit : *side) numbers.push_back(unit->GetUnitNumber());
    for (Leader* leader : rules.Leaders()) numbers.push_back(leader->GetUnitNumber());
    for (int16_t entry = 0; entry < 2; ++entry) {
        VXPhysicalLayer* layer = VXPhysicalLayer::FindByNumber(entry);
        const std::string prefix = "layer " + std::to_string(entry);
        if (layer == nullptr) {
            lines[prefix] = "none";
            continue;
        }
        std::map<const PhysicalObject*, int16_t> unitOf;
        for (int16_t number : numbers)
            if (PhysicalObject* object = layer->ObjectOf(static_cast<uint16_t>(number)))
                unitOf[object] = number;
        std::vector<std::vector<std::pair<std::string, std::string>>> adopted;
        for (PhysicalObject* object : layer->Objects()) {
            const auto found = unitOf.find(object);
            if (found == unitOf.end()) {
                adopted.push_back(FigureLines(*object));
                continue;
            }
            const std::string key = prefix + "/unit " + Number(found->second, 3);
            for (const auto& [sub, value] : FigureLines(*object)) lines[key + sub] = value;
        }
        std::sort(adopted.begin(), adopted.end());
        for (size_t i = 0; i < adopted.size(); ++i)
            for (const auto& [sub, value] : adopted[i])
                lines[prefix + "/made figure " + Number(static_cast<int>(i), 3) + sub] = value;
        lines[prefix + "/figures"] =
            std::to_string(layer->Objects().Count()) + ", made by figures " + std::to_string(adopted.size());
        lines[prefix + "/sprites"] = std::to_string(layer->Sprites().Count()) + " shown, " +
                                     std::to_string(layer->DisabledSprites().Count()) + " disabled";
        for (int16_t zoom = 0; zoom < 3; ++zoom) {
            const std::string at = prefix + "/zoom " + std::to_string(zoom);
            auto* landscape = dynamic_cast<VXLandscape*>(layer->GetLandscape(zoom));
            if (landscape == nullptr) {
                lines[at] = "no landscape";
                continue;
            }
            std::string scars;
            for (short hex : landscape->ScarredBlocks()) scars += " " + std::to_string(hex);
            lines[at + "/scars"] = scars;
            std::string arrows;
            for (const BattleArrowStruct& arrow : landscape->BattleArrows())
                arrows += " " + std::to_string(arrow.fromHex) + ">" + std::to_string(arrow.toHex) + ":" +
                          std::to_string(static_cast<int>(arrow.direction));
            lines[at + "/arrows"] = arrows;
            std::vector<std::string> sprites;
            for (const Sprite* sprite : landscape->OwnedSprites()) sprites.push_back(SpriteText(sprite));
            std::sort(sprites.begin(), sprites.end());
            lines[at + "/sprites"] = std::to_string(sprites.size()) + ", removable " +
                                     std::to_string(landscape->RemovableSprites().Count());
            for (size_t i = 0; i < sprites.size(); ++i)
                lines[at + "/sprite " + Number(static_cast<int>(i), 4)] = sprites[i];
        }
    }
}

// The whole digest of the battle the application holds now.
inline Lines Take(VXLogicalLayer& rules) {
    Lines lines;
    AddRules(rules, lines);
    AddPresentation(rules, lines);
    return lines;
}

// The rules' lines of a digest, or with `rules` false the presentation's.
inline Lines Part(const Lines& lines, bool rules) {
    Lines part;
    for (const auto& [key, value] : lines)
        if ((key.rfind("rules/", 0) == 0) == rules) part[key] = value;
    return part;
}

// One line a key, "key<TAB>value", for a digest that crosses processes.
inline std::string Text(const Lines& lines) {
    std::string text;
    for (const auto& [key, value] : lines) text += key + "\t" + value + "\n";
    return text;
}

inline std::optional<Lines> FromText(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return std::nullopt;
        lines[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return lines;
}

// Where two values part: the whole values when short, else the first differing word and what is around it.
inline std::string ValueDifference(const std::string& saved, const std::string& opened) {
    constexpr size_t kShort = 160;
    if (saved.size() <= kShort && opened.size() <= kShort)
        return "saved \"" + saved + "\", opened \"" + opened + "\"";
    size_t at = 0;
    while (at < saved.size() && at < opened.size() && saved[at] == opened[at]) ++at;
    const size_t from = at > 24 ? at - 24 : 0;
    return "from character " + std::to_string(at) + ": saved \"..." + saved.substr(from, 80) +
           "\", opened \"..." + opened.substr(from, 80) + "\"";
}

// Empty when equal; else how many lines differ and the first `most` of them, one a line.
inline std::string Difference(const Lines& saved, const Lines& opened, size_t most = 8) {
    std::vector<std::string> differences;
    auto s = saved.begin();
    auto o = opened.begin();
    while (s != saved.end() || o != opened.end()) {
        if (o == opened.end() || (s != saved.end() && s->first < o->first)) {
            differences.push_back(s->first + ": only in the saved battle, \"" + s->second + "\"");
            ++s;
        } else if (s == saved.end() || o->first < s->first) {
            differences.push_back(o->first + ": only in the opened battle, \"" + o->second + "\"");
            ++o;
        } else {
            if (s->second != o->second)
                differences.push_back(s->first + ": " + ValueDifference(s->second, o->second));
            ++s;
            ++o;
        }
    }
    if (differences.empty()) return {};
    std::string text = std::to_string(differences.size()) + " lines differ";
    for (size_t i = 0; i < differences.size() && i < most; ++i) text += "\n  " + differences[i];
    return text;
}

}  // namespace savedigest

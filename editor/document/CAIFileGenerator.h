// The AI script a save writes for a computer-led side: done-flags, conditions, one procedure per order and
// the orders of each group, in the game's AI scripting language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/CGroup.h"
#include "editor/model/EditorTables.h"

class CAIFileGenerator {
  public:
    // Empty strings, nation -1, no groups.
    CAIFileGenerator() = default;
    CAIFileGenerator(const CAIFileGenerator&) = delete;
    CAIFileGenerator& operator=(const CAIFileGenerator&) = delete;
    // The groups are not owned and stay untouched.
    virtual ~CAIFileGenerator() = default;

    // Subtracted from the orders' target hexes, so that scripts carry map-relative hex numbers.
    void SetOffset(int32_t offset) { offset_ = offset; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    // Kept for the document; it does not reach the text.
    void SetTitle(const std::string& title) { title_ = title; }
    void SetNation(NATION nation) { nation_ = nation; }
    // Groups are written in the order added.
    void AddGroup(const CGroup* group) { groups_.push_back(group); }
    void ClearGroups() { groups_.clear(); }

    // Writes the script to the file name, replacing the file only when the whole text is written, with CR LF
    // line ends. An order of a kind no slot takes is reported and left out of the script. False, with
    // nothing written, for a nation outside the nation tables; false, reported, when the file cannot be
    // written.
    bool generate();

    // The script's text as generate writes it; empty for a nation outside the nation tables.
    std::string Text();

  private:
    void generateComment();
    void generateGlobals();
    void generateForwardDeclarations();
    void generateConditions();
    void generateProcedure();
    void generateDefendProcedure(const std::string& flag, int turns);
    void generateMoveProcedure(const std::string& flag, int turns, int hex);
    void generateAttackProcedure(const std::string& flag, int turns);
    void generateOrders();
    // The start of every procedure body: the order is out of force once done or once its turns are over.
    void generateTurnWindow(const std::string& flag, int turns);
    // Sets the done-flag and answers False.
    void generateDone(const std::string& flag);

    // Calls `each` (group, slot) for every order of a kind 1 to 3, groups in list order, slots in order.
    template <class Each>
    void ForEachOrder(Each each) const;
    // The group's name and the slot's ordinal: the stem of the order's identifiers.
    static std::string Stem(const CGroup& group, int slot);
    // Line breaks are gathered as "\n" and become CR LF when the text is finished.
    void Line(const std::string& text) { text_ += text + "\n"; }

    int32_t offset_ = 0;
    std::string fileName_;
    std::string title_;
    NATION nation_ = -1;
    std::vector<const CGroup*> groups_;
    std::string text_;
};

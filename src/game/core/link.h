// `Link`: the chain being drawn on the board — which pieces join, the carrying of bomb-type skill
// pieces, the combo tiers and line sprites, the damage preview, and the tutorial's forced path.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/core/rules/chain.h"
#include "host/agent.h"
#include "host/scene.h"

namespace game::core {

class Board;
class Candy;

using CandyPtr = std::shared_ptr<Candy>;

class Link final : public ChainHost<CandyPtr> {
public:
    /// Takes the board's chain layer and agent and registers the tutorial step "linkGuide".
    explicit Link(Board& board);

    void check(const CandyPtr& piece) { model_.check(piece); }
    /// The release: fewer than three pieces (or fewer than a forced path asks) are given up,
    /// otherwise the chain goes to the clearing.
    void checkAttack();
    void clear();
    void attack();
    void reset();
    void addBombAttack(double amount) { bombAttack += amount; }
    void checkComb();
    bool isEmpty() const { return model_.isEmpty(); }
    int size() const { return model_.size(); }
    bool isPreCandy(const CandyPtr& piece) const { return model_.isPreCandy(piece); }
    const std::vector<CandyPtr>& queue() const { return model_.queue(); }
    std::optional<int> candyType() const { return model_.candyType(); }
    std::optional<int> skillLinkIndex(const CandyPtr& piece) const { return model_.skillLinkIndex(piece); }
    /// Line sprites shown, with their actions.
    const std::vector<std::shared_ptr<host::Node>>& sprites() const { return chain_; }

    /// The tutorial's forced path: `checkGuide` forbids a piece at chain position p (1-based).
    bool checkGuide(const CandyPtr& piece, int position) const;
    void endGuide();
    /// The board opened for input: the tutorial gets its second resume.
    void guideResume();
    void setGuide(std::vector<int> path, std::optional<std::vector<int>> disorder);
    bool guideActive() const { return guideLinkList.has_value(); }

    double bombAttack = 0;
    double combNumber = 1;
    std::optional<std::vector<int>> guideLinkList;
    std::optional<std::vector<int>> guideDisorderLinkList;
    bool waitGuideResume = false;

    // ChainHost
    int cellOf(const CandyPtr& p) const override;
    int colourOf(const CandyPtr& p) const override;
    int skillOf(const CandyPtr& p) const override;
    bool canMove(const CandyPtr& p) const override;
    bool canBeConnect(const CandyPtr& p) const override;
    bool canBeStartCandy(const CandyPtr& p) const override;
    bool checkConnectivity(int fromCell, int toCell) const override;
    bool guideForbids(const CandyPtr& p, int position) const override { return checkGuide(p, position); }
    bool anyColour() const override;
    void startLink(int colour) override;
    void setLink(const CandyPtr& p, int position) override;
    void setUnlink(const CandyPtr& p) override;
    void readySkill(const CandyPtr& p) override;
    void cancelSkill(const CandyPtr& p) override;
    void changeCandyPosition(const CandyPtr& a, const CandyPtr& b) override;
    void appended(const CandyPtr& p) override;
    void takenOff(const CandyPtr& p) override;
    void playSound(const std::string& name) override;
    void updateLinkView() override;

private:
    void createChain(const CandyPtr& a, const CandyPtr& b);
    void removeSprites();
    void guideBrightness();

    Board& board_;
    std::shared_ptr<host::Agent> rtAgent_;
    ChainModel<CandyPtr> model_;
    std::vector<std::shared_ptr<host::Node>> chain_;
    std::vector<std::string> chainNames_;
};

}  // namespace game::core

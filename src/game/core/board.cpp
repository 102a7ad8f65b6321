// `Board`: construction and layers, the cell store, walls, display helpers, rounds and colours.
#include "game/core/board.h"

#include <algorithm>
#include <cmath>

#include "game/core/barrier.h"
#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/core/rules/cellcode.h"
#include "game/core/wall.h"
#include "game/data/define.h"
#include "game/data/theme.h"
#include "game/services/checked_int.h"
#include "game/services/debugcfg.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "host/texture.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/runtime/display_ex.h"

namespace game::core {

namespace {

// Builds a level's board and keeps its cells, walls, pets and display layers, which the other
// parts reach through it. create makes the object and then runs build, which checks the registered
// parts before making layers, occupants, pets, walls and the link. Level codes go through
// decodeCell to newCandy or newBarrier, and from there into the store or, for a cover, onto the
// cell's occupant. Cells are numbered from 1 along the rows, so the store is read at i and the
// level arrays at i - 1. round passes each turn on to the map, the pets and the occupants.
std::string themeFolder(int theme) { return theme == 2 ? "winter" : "spring"; }

std::shared_ptr<host::Node> imageNode(host::Node& parent, const std::string& uri) {
    return parent.newPresentationNode(std::make_shared<host::ImageRect>(host::Texture::fromUri(uri)));
}

void requirePart(bool present, std::string_view name) {
    if (!present)
        throw velm::Error("the puzzle core has no " + std::string(name) + ": register it in coreParts()");
}

}  // namespace

std::shared_ptr<Board> Board::create(BoardArgs args) {
    // Copied first, because the next line moves `args` away and build still needs the set.
    auto petInfos = args.petInfos;
    std::shared_ptr<Board> board(new Board(std::move(args)));
    // Runs after the shared_ptr exists, since weak_from_this gives nothing inside the constructor
    // and the parts made in build receive this board.
    board->build(petInfos);
    return board;
}

Board::Board(BoardArgs args) : gameData(std::move(args.gameData)), gameCore(args.gameCore) {
    // A child agent of its own lets the destructor end the board's timers without touching those
    // of the caller.
    rtAgent = args.rtAgent->createChild();
    stage = args.stage->newNode();
    const auto& start = data::define().box.startPos;
    stage->setPosition(start.x, start.y);
}

Board::~Board() {
    // Ending the agent cancels every timer, tween and player of the board and its occupants; the
    // occupants go with the store, without the removal rules (no awards for a board taken down).
    rtAgent->remove();
    if (stage) stage->remove();
}

void Board::build(std::optional<PetSet> petInfos) {
    auto& parts = coreParts();
    // All the makers are checked before the first one is called, so a missing registration gives
    // an error with its name and no half-built board.
    requirePart(bool(parts.newPet), "pets (newPet)");
    requirePart(bool(parts.newPetSkill), "pet skill panel (newPetSkill)");
    requirePart(bool(parts.newMap), "enemy waves (newMap)");
    requirePart(bool(parts.newBlasts), "blasts (newBlasts)");
    requirePart(bool(parts.newHint), "hint and shuffle (newHint)");
    requirePart(bool(parts.newWin), "win sequence (newWin)");
    for (int i = 0; i < kCells; ++i) {
        auto content = decodeCell(gameData->box[i]);
        if (!content) continue;  // validated when the level loaded
        // Throws only when the kind has a data row whose class is not registered; an absent kind
        // or one without a row passes. Checking the whole level here puts the error before any
        // layer exists.
        auto need = [&](std::optional<std::string_view> kind) {
            const auto* row = kind ? data::barrierTable().find(*kind) : nullptr;
            if (row && !parts.obstacles.count(row->cls))
                throw velm::Error("the puzzle core has no obstacle class " + std::string(row->cls) +
                                  ": register it in coreParts().obstacles");
        };
        if (content->kind == CellKind::obstacle) need(obstacleKind(content->obstacle));
        if (content->cover) need(coverKind(content->cover));
    }

    // Set before initBox, because the Barrier constructor reports to recordBarrier for the
    // obstacles made there.
    barrierRecord = {{"Gem", 0}, {"Key", 0}, {"Pet", 0}, {"Enemy", 0}};
    // The order in which the layers are created is their order from back to front: mapStage is
    // hindmost and bonusStage, made last, is in front.
    mapStage = stage->newNode();
    enemyStage = stage->newNode();
    blasts = parts.newBlasts(*this);
    // The hint must exist before initBox, which starts by asking it for the colour factors.
    hint = parts.newHint(*this);
    win = parts.newWin(*this);
    map_ = parts.newMap(*this, gameData->map, gameData->enemys, rtAgent->createChild());

    std::string folder = "res://ani/game/map/" + themeFolder(getTheme()) + "/";
    boxBg = imageNode(*stage, folder + "ui_bg_down.png");
    boxBg->setAnchor(-0.5, -0.5);
    boxBg->setPosition(-5, 82);
    boxFrame = stage->newNode();
    drawHoles();
    linkStageDown = stage->newNode();
    linkStage = stage->newNode();
    boxStage = stage->newNode();
    initBox();
    const auto& mask = data::define().box.mask;
    // Made after initBox, so it lies over the pieces in the same layer.
    boxMask = boxStage->newPresentationNode(velm::gfx::Rect::create(-10, -10, 1034, 1034));
    boxMask->setAnchor(-0.5, -0.5);
    boxMask->setPosition(-10, -10);
    boxMask->setMaskColor({float(mask.r), float(mask.g), float(mask.b), float(mask.a)});
    boxStage->addEffect(std::make_shared<host::ScissorEffect>(host::Rect{-2048, 20, 2048, 2048}));
    stone = imageNode(*stage, folder + "ui_steps.png");
    stone->setPosition(360, 30);
    stone->setScale(1.5, 1.2);
    petStage = stage->newNode();
    initPet(petInfos);
    appraiseStage = stage->newNode();
    appraiseStage->setPosition(data::define().appraise.x, data::define().appraise.y);
    bonusStage = stage->newNode();
    initWall();
    link = std::make_shared<Link>(*this);
    registerTouch();
    if (debugcfg().render) {
        // The debug switch `render`: every cell outlined.
        auto outlines = boxStage->newNode();
        for (int i = 1; i <= kCells; ++i) {
            Point c = cellCentre(i);
            auto cell =
                outlines->newPresentationNode(velm::gfx::Rect::newWithSize(kCellSize, kCellSize, false));
            cell->setPosition(c.x, c.y);
        }
    }
    setLancherPosition();
    // Hides boxMask, so the board does not start gray.
    setNormalColor();
}

// ---- store

std::shared_ptr<Box> Board::getBox(int index) const {
    // Index 0 is never used; it and any index outside the store give null, so callers may ask
    // without checking first.
    if (index < 1 || index >= static_cast<int>(store_.size())) return nullptr;
    return store_[index];
}

std::shared_ptr<Box> Board::getBoxFromArray(int column, int row) const {
    // Column and row are checked separately: column kColumns + 1 would otherwise turn into the
    // first cell of the next row.
    if (!onBoard(column, row)) return nullptr;
    return store_[cellIndex(column, row)];
}

void Board::pushBox(int index, const std::shared_ptr<Box>& box) {
    if (index < 1 || index >= static_cast<int>(store_.size())) return;
    // A taken cell is left as it is and the new box is not stored, so a caller that wants to
    // replace an occupant must pop it first.
    if (store_[index]) {
        host::print("the box queue[" + std::to_string(index) + "] is not empty!");
        return;
    }
    box->boxIndex = index;
    store_[index] = box;
}

void Board::pushBarrier(int index, const std::shared_ptr<Box>& obstacle) {
    // On a taken cell the obstacle becomes a cover of the occupant; on a free one it becomes the
    // occupant itself. The thing to be covered must therefore be placed first.
    if (auto occupant = getBox(index))
        occupant->addBarrier(obstacle);
    else
        pushBox(index, obstacle);
}

void Board::popBox(int index) {
    if (index < 1 || index >= static_cast<int>(store_.size())) return;
    if (!store_[index]) {
        host::print("the box queue[" + std::to_string(index) + "] is empty!");
        return;
    }
    // Drops only the store's reference: neither remove nor any award runs here. A box that pops
    // itself has to hold its own reference, as Barrier::remove does.
    store_[index].reset();
}

void Board::popBarrier(int index) {
    auto occupant = getBox(index);
    if (!occupant) {
        host::print("the box queue[" + std::to_string(index) + "] is empty!");
        return;
    }
    occupant->removeBarrier();
}

// Returns a copy with shared ownership, so a caller can walk it while cells are emptied or filled.
std::vector<std::shared_ptr<Box>> Board::occupants() const {
    std::vector<std::shared_ptr<Box>> out;
    out.reserve(kCells);
    for (int i = 1; i <= kCells; ++i)
        if (store_[i]) out.push_back(store_[i]);
    return out;
}

// ---- walls

void Board::initWall() {
    // The entry of cell i describes the wall between the cell above and i, and is filed under the
    // upper one. For the first row that cell would be 0 or less, so newWall drops the entry.
    for (int i = 1; i <= kCells; ++i)
        if (int t = gameData->wall_d[i - 1]) newWall(i - kColumns, i, 0, t);
    // Here the wall lies between i and i + 1; for the last cell the second index is past the board
    // and newWall drops it.
    for (int i = 1; i <= kCells; ++i)
        if (int t = gameData->wall_r[i - 1]) newWall(i, i + 1, 1, t);
}

void Board::newWall(int from, int to, int form, int wallType) {
    if (!isCell(from) || !isCell(to)) return;
    std::string dis = data::themeTable().getDisplay("wall", getTheme(), wallType).value_or("");
    auto wall = Wall::create(*this, from, to, form, wallType, dis);
    ++made_;
    // Form 0 goes to the down walls and other forms to the right walls, both under the smaller
    // index. The flags in `walls_` repeat the pointers, so the two are changed together, here and
    // in popWall.
    if (form == 0) {
        downWalls_[from] = wall;
        walls_.setDown(from, true);
    } else {
        rightWalls_[from] = wall;
        walls_.setRight(from, true);
    }
}

void Board::popWall(int from, int to) {
    // Unlike getWall, this does not swap its arguments: `from` must be the smaller cell, and any
    // other pair is ignored.
    if (to == from + kColumns && isCell(from)) {
        downWalls_[from].reset();
        walls_.setDown(from, false);
    } else if (to == from + 1 && isCell(from)) {
        rightWalls_[from].reset();
        walls_.setRight(from, false);
    }
}

std::shared_ptr<Wall> Board::getWall(int a, int b) const {
    // The order of the two cells does not matter. The column test further down is needed because
    // the last cell of a row and the first of the next also differ by 1 without touching.
    if (a > b) std::swap(a, b);
    if (a < 1 || b > kCells) return nullptr;
    if (b == a + kColumns) return downWalls_[a];
    if (b == a + 1 && columnOf(a) != kColumns) return rightWalls_[a];
    return nullptr;
}

// ---- display

// Brightness changes only the pieces' looks: the cells are read in place, without a copy of them.
void Board::setBrightness(int colour) {
    // Pieces of the given colour and occupants that cannot move are passed over; the rest get
    // setBrightness.
    for (int i = 1; i <= kCells; ++i)
        if (Box* box = store_[i].get(); box && box->canMove() && box->getCandyType() != colour)
            box->setBrightness();
}

void Board::unsetBrightness() {
    for (int i = 1; i <= kCells; ++i)
        if (Box* box = store_[i].get()) box->unsetBrightness();
}

void Board::setGrayness() {
    // Adding the mask again moves it to the end of the layer, over pieces that were added after
    // it.
    boxStage->addChild(boxMask);
    boxMask->setVisible(true);
    unsetBrightness();
}

void Board::setNormalColor() { boxMask->setVisible(false); }

// The mask's visibility is the state itself, with no separate flag; before build has made the mask
// the answer is false.
bool Board::isGray() const { return boxMask && boxMask->isVisible(); }

CsaSheetPtr Board::getCandySheet() const { return rescache().getCsaSheet("candy", "xiaochuwu"); }
CsaSheetPtr Board::getBarrierSheet() const { return rescache().getCsaSheet("barrier", "Barrier"); }
CsaSheetPtr Board::getPetSheet(const std::string& name) const { return rescache().getCsaSheet("pet", name); }

void Board::lockOperate() { velm::display::lock(controlNode); }

void Board::unlockOperate() {
    // The link is used without a check, so this can be called only after build has made it.
    link->guideResume();
    velm::display::unlock(controlNode);
}

// A node without a lock count reads as 0.
int Board::lockCount() const { return velm::display::lockCount(controlNode.get()).value_or(0); }

namespace {
void toBack(const std::shared_ptr<host::Node>& node) {
    auto* parent = node->parent();
    // A node that is already hindmost is left alone, as it would otherwise be inserted before
    // itself.
    if (!parent || parent->children().front() == node) return;
    parent->insertBefore(node, parent->children().front().get());
}
void toFront(const std::shared_ptr<host::Node>& node) {
    auto* parent = node->parent();
    if (!parent || parent->children().back() == node) return;
    parent->addChild(node);
}
}  // namespace

void Board::boxToBack() {
    // Each layer goes behind the ones handled before it, so the list runs from front to back:
    // petStage ends foremost of these and mapStage hindmost.
    for (auto* layer : {&petStage, &stone, &boxStage, &linkStage, &linkStageDown, &boxFrame, &boxBg,
                        &enemyStage, &mapStage})
        toBack(*layer);
}

void Board::boxToFront() {
    // Here the list runs from back to front, and bonusStage ends on top. mapStage and enemyStage
    // are not moved, so they fall behind all of these, and `stone` ends up below boxStage.
    for (auto* layer : {&boxBg, &boxFrame, &linkStageDown, &linkStage, &stone, &boxStage, &petStage,
                        &appraiseStage, &bonusStage})
        toFront(*layer);
}

// ---- rounds, colours and the hint

void Board::round() {
    ++roundIndex;
    // Comes before the round calls below, so a colour drawn through getRandomIndex during them
    // uses the new odds.
    updateCandyProbability();
    map_->round();
    for (int slot = 1; slot <= 5; ++slot)
        if (petQueue_[slot]) petQueue_[slot]->round();
    // Walks a copy, since an occupant's round may change the store; the `removed` test skips one
    // that an earlier occupant took away.
    for (auto& box : occupants())
        if (!box->removed) box->round();
}

void Board::updateCandyProbability() {
    candyProbability = core::candyProbability(gameData->candy, hint->colourFactors());
}

int Board::getRandomIndex() { return drawColour(candyProbability, host::rng()); }

void Board::hasConnectivity(std::function<void(std::optional<Triple>)> callback) {
    hint->hasConnectivity(std::move(callback));
}

void Board::tipCandy(const Triple& triple) {
    tipList = triple;
    hint->tipCandy(triple);
}

// ---- level data to occupants

void Board::initBox() {
    updateCandyProbability();
    for (int i = 1; i <= kCells; ++i) {
        // A code that cannot be decoded is treated like an empty cell: nothing is made for it.
        auto content = decodeCell(gameData->box[i - 1]);
        if (!content || content->kind == CellKind::empty) continue;
        if (content->kind == CellKind::candy)
            newCandy(i, content->pieceCode);
        else
            newBarrier(i, content->obstacle);
        // Must follow the piece or obstacle, because pushBarrier attaches the cover to whatever
        // already stands in the cell.
        if (content->cover) newBarrier(i, content->cover);
    }
}

namespace {
/// A cell that never holds a piece: no code, or the obstacle with no look that nothing breaks.
bool pieceless(int code) {
    if (code == 0) return true;
    auto content = decodeCell(code);
    // A code that decodeCell rejects gives false, so it counts as a cell with a piece. So does a
    // "Factory" under a cover.
    return content && content->kind == CellKind::obstacle && !content->cover &&
           obstacleKind(content->obstacle) == std::optional<std::string_view>("Factory");
}
}  // namespace

bool Board::isHole(int column, int row) const {
    if (!onBoard(column, row) || !pieceless(gameData->box[cellIndex(column, row) - 1])) return false;
    // Only cells among the board's pieces: beyond the outermost pieces the frame is the tray's own.
    int left = kColumns, right = 1, top = kRows, bottom = 1;
    // Finds the smallest rectangle around the cells with pieces. If they span columns 2 to 5, a
    // pieceless cell in column 1 is no hole, but one in column 3 is, given a row within the span.
    // Without any pieces left stays above right and nothing counts as a hole.
    for (int i = 1; i <= kCells; ++i)
        if (!pieceless(gameData->box[i - 1])) {
            left = std::min(left, columnOf(i)), right = std::max(right, columnOf(i));
            top = std::min(top, rowOf(i)), bottom = std::max(bottom, rowOf(i));
        }
    return column >= left && column <= right && row >= top && row <= bottom;
}

void Board::drawHoles() {
    // A hole is part of the board's frame: filled with the frame's colour over the tray's
    // cell, and rimmed on every side that meets a cell of the board.
    const bool winter = themeFolder(getTheme()) == "winter";
    const host::Color fill =
        winter ? host::Color{0.62f, 0.71f, 0.83f, 1} : host::Color{0.45f, 0.62f, 0.32f, 1};
    const host::Color rim =
        winter ? host::Color{0.40f, 0.49f, 0.62f, 1} : host::Color{0.30f, 0.42f, 0.21f, 1};
    constexpr double kRim = 6;
    auto block = [&](double x, double y, double w, double h, host::Color colour) {
        auto node = boxFrame->newPresentationNode(velm::gfx::Rect::create(0, 0, w, h));
        // With this anchor x and y are the corner with the smallest coordinates, which is why x0
        // and y0 lie half a cell from the centre.
        node->setAnchor(-0.5, -0.5);
        node->setPosition(x, y);
        node->setMaskColor(colour);
    };
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) {
            if (!isHole(column, row)) continue;
            const Point c = cellCentre(column, row);
            const double x0 = c.x - kCellSize / 2, y0 = c.y - kCellSize / 2;
            block(x0, y0, kCellSize, kCellSize, fill);
            // False for a neighbour off the board or without a piece, so adjoining holes run
            // together with no rim between them.
            auto piece = [&](int dc, int dr) {
                return onBoard(column + dc, row + dr) &&
                       !pieceless(gameData->box[cellIndex(column + dc, row + dr) - 1]);
            };
            // The rims lie inside the hole's own cell and are made after the fill, so they show on
            // top of it.
            if (piece(-1, 0)) block(x0, y0, kRim, kCellSize, rim);
            if (piece(1, 0)) block(x0 + kCellSize - kRim, y0, kRim, kCellSize, rim);
            if (piece(0, -1)) block(x0, y0, kCellSize, kRim, rim);
            if (piece(0, 1)) block(x0, y0 + kCellSize - kRim, kCellSize, kRim, rim);
        }
}

std::shared_ptr<Candy> Board::newCandy(int index, std::optional<int> code) {
    auto candy = Candy::create(BoxArgs{this, index, rtAgent->createChild()}, code);
    ++made_;
    pushBox(index, candy);
    return candy;
}

std::shared_ptr<Box> Board::newBarrier(int index, int code) {
    // Codes from 1000 up are covers and smaller ones obstacles: 1003 is looked up by coverKind, 3
    // by obstacleKind. A code without a kind makes nothing.
    auto kind = code >= 1000 ? coverKind(code) : obstacleKind(code);
    if (!kind) return nullptr;
    return newBarrierOfKind(index, *kind);
}

std::shared_ptr<Box> Board::newBarrierOfKind(int index, std::string_view kind) {
    // makeBarrier only creates the obstacle; it gets its place in the cell or on the occupant in
    // the next step.
    auto obstacle = makeBarrier(index, kind);
    if (obstacle) pushBarrier(index, obstacle);
    return obstacle;
}

std::shared_ptr<Box> Board::makeBarrier(int index, std::string_view kind, std::optional<double> life) {
    const auto* row = data::barrierTable().find(kind);
    // An unknown kind gives null, but a known kind whose class is not registered throws. The check
    // in build covers only what the level data names, so kinds asked for later are tested here.
    if (!row) return nullptr;
    auto maker = coreParts().obstacles.find(row->cls);
    if (maker == coreParts().obstacles.end())
        throw velm::Error("the puzzle core has no obstacle class " + std::string(row->cls));
    ObstacleArgs args;
    args.board = this;
    args.id = index;
    args.bClass = row;
    args.life = life;
    // The themed name is looked up with the row's default life, even when another life was passed
    // in. A row without a theme leaves `args.dis` unset, and the Barrier constructor then takes
    // the row's own name.
    if (row->theme)
        args.dis = data::themeTable().getDisplay(*row->theme, getTheme(), row->lifeOrDefault()).value_or("");
    args.rtAgent = rtAgent->createChild();
    auto obstacle = maker->second(args);
    ++made_;
    return obstacle;
}

// ---- pets, enemies and obstacle skills

std::vector<PetInfo> Board::petInfosFromRecord(const std::optional<PetSet>& set, bool atStart) {
    // Gets exactly one entry per slot, with or without a pet, so slot - 1 is a valid index for
    // initPet.
    std::vector<PetInfo> infos;
    auto pets = game::record().getPets();
    auto& use = game::record().getUsePets();
    for (int slot = 1; slot <= 5; ++slot) {
        // A given set replaces the record completely, for the chosen position as well as for the
        // level.
        std::optional<int> position = set ? set->use[slot - 1] : use[slot - 1];
        std::optional<int> level;
        // A position outside 1 to 3 leaves the level empty, and the slot then ends with no name
        // and the default attack.
        if (position && *position >= 1 && *position <= 3) {
            if (set)
                level = set->pets[slot - 1][*position - 1];
            else if (auto l = pets[slot - 1][*position - 1])
                level = game::checkedInt(*l);
        }
        PetInfo info;
        if (level) {
            auto cls = data::petTable().classAt(slot, *position);
            info.name = cls ? data::petTable().getPetIndex(*cls) : nullptr;
        }
        if (info.name) {
            info.level = level;
            info.skillType = info.name->skillType;
            info.candyType = info.name->candyType;
            // Rounded up: a base of 10 with 1.5 per level gives 14.5 at level 3, so the attack is
            // 15.
            info.attack =
                game::checkedInt(std::ceil(info.name->baseAct + info.name->addAct * double(*level)));
            if (const auto* row = info.name->level(*level)) info.energy = row->energy;
            // initPet reads `useid` without a check for a named pet, which holds because it asks
            // with `atStart` true.
            if (atStart) info.useid = position;
        } else {
            info.attack = data::petTable().defultAttack;
        }
        infos.push_back(info);
    }
    return infos;
}

void Board::initPet(const std::optional<PetSet>& set) {
    recordPetSkillInfos = petInfosFromRecord(set, true);
    for (int slot = 1; slot <= 5; ++slot) {
        const PetInfo& info = recordPetSkillInfos[slot - 1];
        // The record is touched only when the pets came from it, not when a set was given.
        if (info.name && !set) game::record().setHappyWithArray(slot, *info.useid);
        // Called for every slot; one without a pet passes a null name and no level.
        petQueue_[slot] = coreParts().newPet(*this, slot, info.name, info.level, rtAgent->createChild());
    }
    petSkillInfo_ = coreParts().newPetSkill(*this, recordPetSkillInfos, rtAgent);
}

void Board::updatePetSkill() {
    // Read afresh from the record, even if the board was started with a given set.
    // `recordPetSkillInfos` keeps the values from the start.
    auto infos = petInfosFromRecord(std::nullopt, false);
    // The old panel is removed before its successor is made, so the two never stand together.
    if (petSkillInfo_) petSkillInfo_->remove();
    petSkillInfo_ = coreParts().newPetSkill(*this, infos, rtAgent);
}

void Board::tapPetSkillInfo() {
    if (petSkillInfo_) petSkillInfo_->active();
}

Pet* Board::getPet(int slot) const {
    if (slot < 1 || slot > 5) return nullptr;
    return petQueue_[slot].get();
}

// `map_` is null until build has made it, so a call from the parts created earlier gets no enemy.
std::shared_ptr<Enemy> Board::getEnemy() const { return map_ ? map_->getEnemy() : nullptr; }

int Board::getEnemyNumber() const { return map_ ? map_->getEnemyNumber() : 0; }

}  // namespace game::core

// The pet figure: armature, mood badge from the badge sheet, and the pet's place from its sheet name.
#include "game/screens/pets/petmanager.h"

#include "game/data/pet.h"
#include "game/services/record/record.h"
#include "velm/gfx/animation.h"
#include "velm/runtime/value.h"

namespace game {

namespace {

// Builds pet figures and keeps their mood badge. newPetCSA creates the armature, turns the sheet
// name into a pet class, looks its place up in the pet table and asks the save record for the
// mood. Later mood changes go through setHappy and setUnhappy, which work on the same badge_.
constexpr double kBadgeX = 80, kBadgeY = -100;

/// The badge sheet: one single-frame action per frame, at 24 frames per second.
std::shared_ptr<velm::Animation> badgeSheet() {
    velm::SheetFps fps;
    fps.all = 24;
    return velm::Animation::newWithPlist(velm::Value(kPetBadgeSheet), fps, 0);
}

}  // namespace

std::string petClassOfSheet(std::string_view name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t i = 0;
    while (i < name.size() && !letter(name[i])) ++i;
    // For "12_mao3", i stops at 3 and j at 6, giving "mao"; a name without letters gives an empty
    // string.
    std::size_t j = i;
    while (j < name.size() && letter(name[j])) ++j;
    return std::string(name.substr(i, j - i));
}

std::shared_ptr<host::Node> PetFigure::badgeNode(std::string_view frame) {
    auto node = velm::newImageRectWithAni(*this, badgeSheet(), std::string(frame));
    node->setPosition(kBadgeX, kBadgeY);
    return node;
}

void PetFigure::setHappy() {
    // Built before the old badge goes, so an error raised here leaves the current badge in place.
    auto next = badgeNode("img_happy.png");
    if (badge_) badge_->remove();
    badge_ = std::move(next);
}

void PetFigure::setUnhappy() {
    // Changes the image on the existing node; without a badge of this type nothing happens.
    if (auto* image = badge_ ? badge_->presentationAs<velm::AniImageRect>() : nullptr)
        image->changeAction(std::string("img_sorrow.png"));
}

std::shared_ptr<PetFigure> newPetCSA(host::Node& receiver, const std::shared_ptr<host::Agent>& agent,
                                     const CsaSheetPtr& sheet, const std::optional<std::string>& action) {
    std::shared_ptr<PetFigure> figure(new PetFigure());
    std::string cls = sheet && sheet->csaSheetName ? petClassOfSheet(*sheet->csaSheetName) : std::string();
    figure->armatureNode_ = velm::csa::newCSA(*figure, agent, csaArmature(sheet), action);
    bool unhappy = false;
    if (auto place = data::petTable().getPetArrayFromeName(cls))
        unhappy = record().isUnhappyWithArray(place->column, place->position);
    figure->badge_ = figure->badgeNode(unhappy ? "img_sorrow.png" : "img_happy.png");
    // Attached last, so an error in the steps above leaves the receiver without a half-built
    // figure.
    receiver.addChild(figure);
    return figure;
}

}  // namespace game

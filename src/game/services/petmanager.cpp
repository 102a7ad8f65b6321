// The pet figure: armature, mood badge from the badge sheet, and the pet's place from its sheet name.
#include "game/services/petmanager.h"

#include "game/data/pet.h"
#include "game/services/record.h"
#include "host/presentation.h"
#include "host/texture.h"
#include "velm/gfx/sheet.h"
#include "velm/runtime/value.h"

namespace game {

namespace {

// A pet figure is a node holding an armature and a mood badge at a fixed offset. newPetCSA derives
// the pet's class from the sheet name, finds its place in the pet table and asks the save record
// for its mood to choose the first badge. Later changes go through setHappy and setUnhappy, which
// touch only the badge and not the record.
constexpr double kBadgeX = 80, kBadgeY = -100;

/// A still image of one frame of the badge sheet (one action per frame).
std::shared_ptr<host::ImageRect> badgeImage(std::string_view frame) {
    velm::SheetOptions options;
    options.flag = 0;
    options.fps.all = 24;
    velm::PlistSheet sheet = velm::loadPlistSheet(kPetBadgeSheet, options);
    int number = sheet.frameNumber(frame);
    // Frame numbers count from 1, so 0 or less means the name was not found. Number 1 is frames[0]
    // below.
    if (number <= 0) throw velm::Error("Can not find action: " + std::string(frame));
    const velm::SheetFrame& f = sheet.frames[std::size_t(number - 1)];
    return std::make_shared<host::ImageRect>(host::Texture::fromUri(sheet.textureUri),
                                             host::Rect{f.texLeft, f.texTop, f.texRight, f.texBottom});
}

}  // namespace

// Returns the first unbroken run of ASCII letters. For "12mao_3b" i stops at 2 and j at 5, giving
// "mao". A name without letters gives an empty string.
std::string petClassOfSheet(std::string_view name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t i = 0;
    while (i < name.size() && !letter(name[i])) ++i;
    std::size_t j = i;
    while (j < name.size() && letter(name[j])) ++j;
    return std::string(name.substr(i, j - i));
}

std::shared_ptr<host::Node> PetFigure::badgeNode(std::string_view frame) {
    auto node = newPresentationNode(badgeImage(frame));
    node->setPosition(kBadgeX, kBadgeY);
    return node;
}

void PetFigure::setHappy() {
    // The new badge is built first, so an error while loading its image leaves the old one in
    // place.
    auto next = badgeNode("img_happy.png");
    if (badge_) badge_->remove();
    badge_ = std::move(next);
}

void PetFigure::setUnhappy() {
    auto sorrow = badgeImage("img_sorrow.png");
    // The badge node stays and only its picture is swapped. A figure without a badge, or whose
    // badge is not an image, is left as it is.
    if (auto* image = badge_ ? badge_->presentationAs<host::ImageRect>() : nullptr) {
        image->setTexture(sorrow->texture(), sorrow->source());
    }
}

std::shared_ptr<PetFigure> newPetCSA(host::Node& receiver, const std::shared_ptr<host::Agent>& agent,
                                     const CsaSheetPtr& sheet, const std::optional<std::string>& action) {
    std::shared_ptr<PetFigure> figure(new PetFigure());
    // A missing sheet or sheet name gives an empty class name.
    std::string cls = sheet && sheet->csaSheetName ? petClassOfSheet(*sheet->csaSheetName) : std::string();
    figure->armatureNode_ = velm::csa::newCSA(*figure, agent, csaArmature(sheet), action);
    // A pet whose class has no place in the table keeps this value and gets the happy badge.
    bool unhappy = false;
    if (auto place = data::petTable().getPetArrayFromeName(cls))
        unhappy = record().isUnhappyWithArray(place->column, place->position);
    figure->badge_ = figure->badgeNode(unhappy ? "img_sorrow.png" : "img_happy.png");
    // Added last, so an error in the armature or the badge leaves the receiver unchanged.
    receiver.addChild(figure);
    return figure;
}

}  // namespace game

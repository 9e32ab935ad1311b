/*
 * Makes UI objects in one call: an object is created under its parent, given a UiRect and then its
 * graphic and control components, and a Ref to the main component is returned. Helpers that take a
 * Box place the object through element(), while groups, labels and slider fills stretch over their
 * parent. A canvas is a root object without a UiRect, and its object is what the other helpers
 * take as the parent.
 */
#include "engine/ui/ui_builders.h"

namespace engine::ui {

namespace {

Ref<GameObject> element(World& world, std::string name, const Ref<GameObject>& parent, Box box) {
  auto o = world.createObject(std::move(name), parent);
  o->addComponent<UiRect>()->setTopLeftBox({box.x, box.y}, {box.width, box.height});
  return o;
}

}  // namespace

Ref<Canvas> createCanvas(World& world, std::string name, int sortOrder, Vec2 referenceResolution) {
  auto o = world.createObject(std::move(name));
  auto c = o->addComponent<Canvas>();
  c->sortOrder = sortOrder;
  c->referenceResolution = referenceResolution;
  return c;
}

Ref<GameObject> createGroup(World& world, std::string name, const Ref<GameObject>& parent) {
  auto o = world.createObject(std::move(name), parent);
  o->addComponent<UiRect>()->stretch();
  return o;
}

Ref<Image> createPanel(World& world, std::string name, const Ref<GameObject>& parent, Box box, Color color) {
  auto img = element(world, std::move(name), parent, box)->addComponent<Image>();
  img->color = color;
  return img;
}

Ref<Image> createImage(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                       std::string sprite, Color color) {
  auto img = element(world, std::move(name), parent, box)->addComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Ref<Text> createText(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                     std::string text, int fontSize, Color color) {
  auto t = element(world, std::move(name), parent, box)->addComponent<Text>();
  t->setText(std::move(text));
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

Ref<Button> createButton(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                         std::string label, std::string sprite) {
  auto o = element(world, std::move(name), parent, box);
  auto img = o->addComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = {0.85f, 0.85f, 0.85f, 1};
  auto b = o->addComponent<Button>();
  if (!label.empty()) {
    auto t = world.createObject("Text", o);
    t->addComponent<UiRect>()->stretch();
    auto text = t->addComponent<Text>();
    text->setText(std::move(label));
    // Half the button height, with the fraction cut off: a box 45 high gives 22.5 and so a font
    // size of 22.
    text->fontSize = static_cast<int>(box.height * 0.5f);
    text->color = Color::black();
    text->alignment = TextAlign::MiddleCenter;
  }
  return b;
}

Ref<Slider> createSlider(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                         float minValue, float maxValue, bool wholeNumbers) {
  auto o = element(world, std::move(name), parent, box);
  o->addComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  auto fill = world.createObject("Fill", o);
  fill->addComponent<UiRect>()->stretch();
  auto fillImage = fill->addComponent<Image>();
  fillImage->color = {0.9f, 0.9f, 0.9f, 1};
  fillImage->fillMethod = FillMethod::Horizontal;
  // The fill lies over the track, so with this off a pointer there passes through it and lands on
  // the slider's own object.
  fillImage->raycastTarget = false;
  auto handle = world.createObject("Handle", o);
  auto hr = handle->addComponent<UiRect>();
  // The anchors form a line down the left edge, as high as the track, and sizeDelta adds only
  // width. With a 200 by 20 box the handle is 20 by 20, centred on the track's left edge.
  hr->anchorMin = {0, 0};
  hr->anchorMax = {0, 1};
  hr->sizeDelta = {box.height, 0};
  handle->addComponent<Image>()->color = Color::white();
  auto s = o->addComponent<Slider>();
  // Each setter fits the current value to the limits set so far, so the starting value is written
  // last, when both limits and the rounding are in place.
  s->setMaxValue(maxValue);
  s->setMinValue(minValue);
  s->setWholeNumbers(wholeNumbers);
  s->setValueWithoutNotify(minValue);
  return s;
}

}  // namespace engine::ui

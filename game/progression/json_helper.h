#pragma once
// Arrays as one JSON document: the array becomes the "Items" of a wrapper object, which is the
// shape of the shop catalogue ("creature.json"). Element types provide
//   bool fromJson(const nlohmann::json&, T&, std::string& error) and void toJson(nlohmann::json&, const T&).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
  };

  // The "Items" of `json` read as T, or nothing with the reason in `error` (not JSON, not an
  // object, no "Items" list, an element that does not read as T). Never throws.
  template <class T>
  static std::optional<std::vector<T>> FromJson(std::string_view json, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
      error = "the text is not JSON";
      return std::nullopt;
    }
    if (!doc.is_object()) {
      error = "the document is not a JSON object";
      return std::nullopt;
    }
    auto items = doc.find("Items");
    if (items == doc.end() || !items->is_array()) {
      error = "the document has no \"Items\" list";
      return std::nullopt;
    }
    Wrapper<T> wrapper;
    wrapper.Items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
      T item{};
      std::string why;
      if (!fromJson((*items)[i], item, why)) {
        error = "item " + std::to_string(i) + ": " + why;
        return std::nullopt;
      }
      wrapper.Items.push_back(std::move(item));
    }
    return std::move(wrapper.Items);
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    return ToJson(array, false);
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    Wrapper<T> wrapper{array};
    nlohmann::json items = nlohmann::json::array();
    for (const T& item : wrapper.Items) {
      nlohmann::json j;
      toJson(j, item);
      items.push_back(std::move(j));
    }
    nlohmann::json doc = {{"Items", std::move(items)}};
    return prettyPrint ? doc.dump(2) : doc.dump();
  }
};

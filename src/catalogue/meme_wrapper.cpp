/*
 * Converts catalogue text to a list of memes and back. Parse checks the root object first, then
 * the version, then passes the elements one by one to readElement; the first fault returns an
 * error and the partly filled wrapper is dropped. Dump goes the other way through writeElement.
 * The two helpers must agree on key names and types, since a field handled by only one of them is
 * lost between a save and the next load.
 */
#include "catalogue/meme_wrapper.h"

#include <limits>

#include "platform/store/json.h"

namespace mb {

namespace {

MemeElement readElement(const store::Json& item) {
  MemeElement meme;
  meme.id = item.getInt("id");
  meme.imagePath = item.getString("imagePath");
  meme.text = item.getString("text");
  meme.audioPath = item.getString("audioPath");
  meme.effectType = static_cast<EffectType>(item.getInt("effectType"));
  meme.duration = item.getFloat("duration");
  meme.rotationSpeed = item.getFloat("rotationSpeed");
  meme.isFavourite = item.getBool("isFavourite");
  meme.savedSound = item.getBool("savedSound");
  const store::Json captions = item["captions"];
  if (captions.isObject())
    for (const std::string& language : captions.keys())
      if (const store::Json caption = captions[language]; caption.isString())
        meme.captions[language] = caption.asString();
  return meme;
}

store::Json writeElement(const MemeElement& meme) {
  store::Json item = store::Json::object();
  item.set("id", meme.id);
  item.set("imagePath", meme.imagePath);
  item.set("text", meme.text);
  item.set("audioPath", meme.audioPath);
  item.set("effectType", static_cast<int>(meme.effectType));
  item.set("duration", meme.duration);
  item.set("rotationSpeed", meme.rotationSpeed);
  item.set("isFavourite", meme.isFavourite);
  item.set("savedSound", meme.savedSound);
  // A meme without captions gets no key at all, and readElement turns the missing key back into an
  // empty map.
  if (!meme.captions.empty()) {
    store::Json captions = store::Json::object();
    for (const auto& [language, caption] : meme.captions) captions.set(language, caption);
    item.set("captions", captions);
  }
  return item;
}

}  // namespace

store::Result<MemeWrapper> MemeWrapper::Parse(std::string_view json) {
  auto parsed = store::Json::parse(json);
  if (!parsed) return store::Error{parsed.error()};
  const store::Json& root = *parsed;
  if (!root.isObject()) return store::Error{"the catalogue is not a JSON object"};
  const store::Json elements = root["elements"];
  if (!elements.isArray()) return store::Error{"the catalogue has no \"elements\" array"};
  MemeWrapper wrapper;
  // A version that reads as 0 would let the built-in copy replace this one: one that is not a whole
  // number in range makes the document unreadable instead.
  if (const store::Json version = root["version"]; !version.isNull()) {
    // The fallback of -1 lands in the rejected range, so an unreadable version and a negative one
    // share one error. Reading 64 bits lets 2147483648 be seen as too large before the cast
    // narrows it.
    const int64_t value = version.asInt64(-1);
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
      return store::Error{"the catalogue's \"version\" is not a whole number from 0 to 2147483647"};
    wrapper.version = static_cast<int32_t>(value);
  }
  for (const store::Json& item : elements) {
    // Each earlier item has added one element, so the size is the zero-based position of this one:
    // a bad third item is reported as "meme 2".
    if (!item.isObject())
      return store::Error{"meme " + std::to_string(wrapper.elements.size()) + " of the catalogue is not an object"};
    wrapper.elements.push_back(readElement(item));
  }
  return wrapper;
}

std::string MemeWrapper::Dump() const {
  store::Json root = store::Json::object();
  root.set("version", version);
  store::Json items = store::Json::array();
  for (const MemeElement& meme : elements) items.push_back(writeElement(meme));
  root.set("elements", items);
  return root.dump(4);
}

}  // namespace mb

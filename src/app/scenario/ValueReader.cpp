// Reading a value written in a script (a `set` value, a `call` argument)
// into the type of the field or argument it goes to.
#include "app/scenario/Runner.h"
#include "platform/engine/Engine.h"

namespace at::scenario {

namespace {

// Declared [[noreturn]] so that a switch case may end with a call to it and need no return of its
// own.
[[noreturn]] void fail(const std::string& message) { throw ScriptError(message); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Strips only blanks and tabs, and returns its own string, so the result outlives the view it was
// given.
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// Picks the syntax by the field's kind and calls itself for record fields and list elements.
// `what` names the place being read and grows on the way down, so an error deep inside says where
// it is, e.g. "spawn.points[2]". Text that does not fit the kind ends in a ScriptError, so a
// caller gets a whole value or none.
Value Runner::parseValue(const std::string& rawText, const FieldType& type, const std::string& what) {
  std::string text = trimmed(rawText);
  // Throws in spite of its return type: the type only lets the cases below write `return
  // bad(...)`. The vector lambda relies on the throw too, as it goes on to dereference what it has
  // just checked.
  auto bad = [&](const std::string& expected) -> Value {
    throw ScriptError(what + ": " + inQuotes(text) + " is not " + expected);
  };
  // Reads "(a, b, ...)" with minSize to maxSize numbers, so the cases can index the result up to
  // minSize - 1 without checking again.
  auto vector = [&](int minSize, int maxSize) -> std::vector<float> {
    auto items = splitBracketed(text, '(', ')');
    if (!items || static_cast<int>(items->size()) < minSize || static_cast<int>(items->size()) > maxSize)
      bad("a " + type.describe() + " such as (" +
          std::string(minSize == 2   ? "1, 2"
                      : minSize == 3 ? "1, 2, 3"
                                     : "1, 2, 3, 4") +
          ")");
    std::vector<float> out;
    for (auto& it : *items) {
      auto f = parseFloat(it);
      if (!f) bad("a " + type.describe() + " (" + inQuotes(it) + " is not a number)");
      // Checked while still a double: 1e39 parses well but lies beyond the largest float, about
      // 3.4e38, so the cast below must not see it.
      if (!fitsFloat(*f)) bad("a " + type.describe() + " (" + inQuotes(it) + " is out of range for a float)");
      out.push_back(static_cast<float>(*f));
    }
    return out;
  };
  switch (type.kind) {
    case FieldKind::Bool:
      if (text == "true") return Value(true);
      if (text == "false") return Value(false);
      return bad("true or false");
    case FieldKind::Int: {
      auto n = parseInteger(text);
      if (!n) return bad("an integer");
      return Value(*n);
    }
    case FieldKind::Float: {
      auto f = parseFloat(text);
      if (!f) return bad("a number");
      // Also turns away "inf" and "nan", which parseFloat accepts.
      if (!fitsFloat(*f)) return bad("a number within the range of a float");
      return Value(*f);
    }
    case FieldKind::String:
      // Uses the text as it came, not the trimmed copy, so spaces at either end stay part of the
      // string.
      return Value(rawText);
    case FieldKind::Vec2: {
      auto v = vector(2, 2);
      return Value(Vec2(v[0], v[1]));
    }
    case FieldKind::Vec3: {
      auto v = vector(3, 3);
      return Value(Vec3(v[0], v[1], v[2]));
    }
    case FieldKind::Vec4: {
      auto v = vector(4, 4);
      return Value(Vec4(v[0], v[1], v[2], v[3]));
    }
    case FieldKind::Color: {
      // Alpha may be left out and is then 1: "(1, 0.5, 0)" becomes 1, 0.5, 0, 1.
      auto v = vector(3, 4);
      return Value(Color{v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f});
    }
    case FieldKind::Quat: {
      auto v = vector(4, 4);
      // Scripts write w last, the constructor takes it first: "(0, 0, 0, 1)" is built as Quat(1,
      // 0, 0, 0).
      return Value(Quat(v[3], v[0], v[1], v[2]));
    }
    case FieldKind::Enum: {
      const EnumInfo* info = type.enumInfo();
      if (info)
        if (auto n = info->parse(text)) return Value::enumValue(info, *n);
      // The names are gathered only for the error text; without enum info the list stays empty and
      // the message describes the type instead.
      std::string names;
      if (info)
        for (auto& [name, value] : info->values) names += (names.empty() ? "" : ", ") + name;
      return bad(names.empty() ? "a value of " + type.describe() : "one of " + names);
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      // Tested before the target is parsed, so the bare word null is not looked up as a target.
      if (text == "null") return Value::null();
      std::string error;
      auto target = parseTarget(text, error);
      if (!target) fail(what + ": " + error);
      Node n = resolve(*target);
      // When the node has a component, the reference is to that component and not to n.object.
      if (n.kind == Node::Kind::Object)
        return Value::object(n.component ? static_cast<Object*>(n.component) : n.object);
      // The target may also be a value that is itself a reference: that reference, or its null, is
      // passed on. A number or text found there is refused.
      if (n.kind == Node::Kind::Value && (n.value.kind() == Value::Kind::Object || n.value.isNull()))
        return n.value;
      return bad("a reference to an object");
    }
    case FieldKind::TemplateRef: {
      if (text == "null") return Value::null();
      TemplateRef t = engine().findTemplate(unescape(text));
      if (!t) fail(what + ": there is no template named " + inQuotes(unescape(text)));
      return Value::templ(t);
    }
    case FieldKind::Event:
      fail(what + ": events cannot be set from a script; call their operations instead");
    case FieldKind::Record: {
      const TypeInfo* rt = type.refType();
      auto items = splitBracketed(text, '{', '}');
      if (!items || !rt) return bad("a record such as {field: value}");
      std::vector<std::pair<std::string, Value>> fields;
      for (auto& item : *items) {
        // Splits at the first colon only, so the value may hold colons: "a: {b: 1}" gives the name
        // "a" and the value " {b: 1}".
        auto colon = item.find(':');
        if (colon == std::string::npos) return bad("a record (" + inQuotes(item) + " is not field: value)");
        std::string name = trimmed(std::string_view(item).substr(0, colon));
        const FieldInfo* f = rt->findField(name);
        if (!f) fail(what + ": record " + rt->name + " has no field " + inQuotes(name));
        fields.emplace_back(name, parseValue(item.substr(colon + 1), f->type, what + "." + name));
      }
      // Holds just the fields the script named, in written order; those left out are not filled in
      // here.
      return Value::record(rt, std::move(fields));
    }
    case FieldKind::List: {
      auto items = splitBracketed(text, '[', ']');
      if (!items || !type.element) return bad("a list such as [a, b]");
      std::vector<Value> values;
      // "[]" runs no pass and gives an empty list. The index goes into the error path, counted
      // from 0.
      for (size_t i = 0; i < items->size(); ++i)
        values.push_back(parseValue((*items)[i], *type.element, what + "[" + std::to_string(i) + "]"));
      return Value::list(std::move(values));
    }
  }
  // Reached only by a kind without a case above, as each case returns or throws.
  return bad("a value of this field");
}

}  // namespace at::scenario

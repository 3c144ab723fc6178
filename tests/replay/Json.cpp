/*
 * Turns JSON text into a tree by handling the events of nlohmann-json's SAX parser. Containers
 * still being read wait on the stack open_. A scalar, or a container once its end event comes,
 * goes through put() into the container on top, or into result when the stack is empty. A handler
 * that returns false stops the parse, and the caller then gets nullopt, whatever was built so far.
 */
#include "tests/replay/Json.h"

#include <nlohmann/json.hpp>

namespace replay_test {

namespace {

// Builds the tree from nlohmann-json's events, refusing what the trace writer never
// writes and a reader could silently take: a key twice in one object, an exponent.
class Builder : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::optional<Json> result;

    bool null() override { return put(Json{nullptr}); }
    bool boolean(bool b) override { return put(Json{b}); }
    bool number_integer(number_integer_t n) override { return put(Json{static_cast<double>(n)}); }
    bool number_unsigned(number_unsigned_t n) override { return put(Json{static_cast<double>(n)}); }
    bool number_float(number_float_t n, const string_t& text) override {
        // The value alone cannot show how it was written, so the source text is searched: 1e3 is
        // refused, 1000.0 is kept.
        if (text.find_first_of("eE") != string_t::npos) return false;
        return put(Json{static_cast<double>(n)});
    }
    bool string(string_t& s) override { return put(Json{std::move(s)}); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        open_.emplace_back().value.v.emplace<Json::Object>();
        return true;
    }
    bool key(string_t& k) override {
        // Checked here because the emplace in put() would quietly keep the first value and drop
        // the second.
        if (open_.back().value.obj().count(k)) return false;
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        open_.emplace_back().value.v.emplace<Json::Array>();
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    struct Open {
        Json value;
        std::string key;  // of the next value, in an object
    };

    bool put(Json v) {
        if (open_.empty()) {
            result = std::move(v);
        } else if (auto* object = std::get_if<Json::Object>(&open_.back().value.v)) {
            object->emplace(std::move(open_.back().key), std::move(v));
        } else {
            std::get<Json::Array>(open_.back().value.v).push_back(std::move(v));
        }
        return true;
    }
    bool close() {
        // Popped before put(), so that the container lands in its parent: in [[1]] the inner array
        // closes first and joins the outer one, whose own close then fills result.
        Json done = std::move(open_.back().value);
        open_.pop_back();
        return put(std::move(done));
    }

    std::vector<Open> open_;
};

}  // namespace

std::optional<Json> Json::parse(const std::string& text) {
    Builder builder;
    // The last argument asks for strict parsing: text left over after the first value is an error.
    if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true))
        return std::nullopt;
    return std::move(builder.result);
}

}  // namespace replay_test

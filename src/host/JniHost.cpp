#include "host/JniHost.h"

#include <vector>

#include "engine/core/Log.h"
#include "host/HostText.h"

namespace host {
namespace {

// Detaches threads this host attached, when they end.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// Deletes a local reference when the scope ends (long-lived attached threads never return to
// Java, so their local references would otherwise pile up).
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
    ~LocalRef() {
        if (obj_) env_->DeleteLocalRef(obj_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), obj_(o.obj_) { o.obj_ = nullptr; }
    jobject get() const { return obj_; }

private:
    JNIEnv* env_;
    jobject obj_;
};

jvalue jv(jobject o) {
    jvalue v;
    v.l = o;
    return v;
}
jvalue jvInt(jint i) {
    jvalue v;
    v.i = i;
    return v;
}
jvalue jvBool(jboolean b) {
    jvalue v;
    v.z = b;
    return v;
}
jvalue jvDouble(jdouble d) {
    jvalue v;
    v.d = d;
    return v;
}

constexpr const char* kStringArg = "(Ljava/lang/String;)V";
constexpr const char* kNoArg = "()V";
constexpr const char* kStringResult = "()Ljava/lang/String;";
constexpr const char* kContextStringResult = "(Landroid/content/Context;)Ljava/lang/String;";

}  // namespace

bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable ex = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown)";
    if (ex) {
        jclass cls = env->FindClass("java/lang/Throwable");
        if (cls) {
            jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
            if (toString) {
                auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
                if (!env->ExceptionCheck()) {
                    if (auto t = fromJavaString(env, s)) text = *t;
                }
                if (s) env->DeleteLocalRef(s);
            }
            env->DeleteLocalRef(cls);
        }
        env->ExceptionClear();
        env->DeleteLocalRef(ex);
    }
    QE_LOGE("host: JNI %s failed with %s", where, text.c_str());
    return true;
}

jstring newJavaString(JNIEnv* env, const std::string& text) {
    std::u16string u = utf8ToUtf16(text);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
    if (!s) clearPendingException(env, "NewString");
    return s;
}

std::optional<std::string> fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return std::nullopt;
    jsize n = env->GetStringLength(s);
    std::u16string u(size_t(n), u'\0');
    if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    if (clearPendingException(env, "GetStringRegion")) return std::nullopt;
    return utf16ToUtf8(u);
}

struct JniHost::Target {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID method = nullptr;
};

JniHost::JniHost(JavaVM* vm, JniHostOptions options) : vm_(vm), options_(std::move(options)) {}

JniHost::~JniHost() {
    JNIEnv* e = nullptr;
    // Only release on a thread that is already attached: the VM may be going away.
    if (vm_ && vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK && e) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [name, cls] : classes_) {
            if (cls) e->DeleteGlobalRef(cls);
        }
    }
}

JNIEnv* JniHost::env() {
    if (!vm_) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) == JNI_OK) {
            t_attachment.vm = vm_;
            return e;
        }
    }
    QE_LOGE("host: JNI environment unavailable (%d)", int(rc));
    return nullptr;
}

jclass JniHost::findClass(JNIEnv* e, const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
    }
    jclass local = e->FindClass(name.c_str());
    if (!local) {
        clearPendingException(e, ("FindClass " + name).c_str());
        QE_LOGE("host: JNI class %s not found", name.c_str());
        return nullptr;
    }
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, inserted] = classes_.emplace(name, global);
    if (!inserted) e->DeleteGlobalRef(global);
    return it->second;
}

void JniHost::preloadClasses() {
    JNIEnv* e = env();
    if (!e) return;
    const auto& c = options_.classes;
    for (const std::string* name : {&c.helper, &c.userApp, &c.ads, &c.gameAct, &c.activity, &c.share}) {
        findClass(e, *name);
    }
}

bool JniHost::resolve(JNIEnv* e, const std::string& cls, const char* name, const char* sig, Target& out) {
    out.env = e;
    out.cls = findClass(e, cls);
    if (!out.cls) {
        QE_LOGE("host: JNI %s.%s%s not called: no class", cls.c_str(), name, sig);
        return false;
    }
    out.method = e->GetStaticMethodID(out.cls, name, sig);
    if (!out.method) {
        clearPendingException(e, "GetStaticMethodID");
        QE_LOGE("host: JNI method %s.%s%s not found", cls.c_str(), name, sig);
        return false;
    }
    return true;
}

bool JniHost::callVoid(const std::string& cls, const char* name, const char* sig, std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    if (!e) return false;
    Target t;
    if (!resolve(e, cls, name, sig, t)) return false;
    std::vector<jvalue> a(args);
    e->CallStaticVoidMethodA(t.cls, t.method, a.data());
    return !clearPendingException(e, (cls + "." + name).c_str());
}

std::optional<std::string> JniHost::callString(const std::string& cls, const char* name, const char* sig,
                                               std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    Target t;
    if (!resolve(e, cls, name, sig, t)) return std::nullopt;
    std::vector<jvalue> a(args);
    LocalRef result(e, e->CallStaticObjectMethodA(t.cls, t.method, a.data()));
    if (clearPendingException(e, (cls + "." + name).c_str())) return std::nullopt;
    return fromJavaString(e, static_cast<jstring>(result.get()));
}

bool JniHost::callVoidWithTexts(const std::string& cls, const char* name, const char* sig,
                                std::initializer_list<const std::string*> texts, std::initializer_list<jvalue> tail) {
    JNIEnv* e = env();
    if (!e) return false;
    Target t;
    if (!resolve(e, cls, name, sig, t)) return false;
    std::vector<LocalRef> refs;
    std::vector<jvalue> a;
    for (const std::string* s : texts) {
        refs.emplace_back(e, newJavaString(e, *s));
        a.push_back(jv(refs.back().get()));
    }
    a.insert(a.end(), tail.begin(), tail.end());
    e->CallStaticVoidMethodA(t.cls, t.method, a.data());
    return !clearPendingException(e, (cls + "." + name).c_str());
}

// ---- analytics ----

void JniHost::onEvent(const std::string& id, const std::optional<std::string>& label, std::optional<int> n) {
    const std::string& helper = options_.classes.helper;
    if (label && n) {
        callVoidWithTexts(helper, "onEvent", "(Ljava/lang/String;Ljava/lang/String;I)V", {&id, &*label}, {jvInt(*n)});
    } else if (label) {
        callVoidWithTexts(helper, "onEvent", "(Ljava/lang/String;Ljava/lang/String;)V", {&id, &*label});
    } else if (n) {
        callVoidWithTexts(helper, "onEvent", "(Ljava/lang/String;I)V", {&id}, {jvInt(*n)});
    } else {
        callVoidWithTexts(helper, "onEvent", kStringArg, {&id});
    }
}

void JniHost::onEventDuration(const std::string& id, const std::optional<std::string>& label, int ms) {
    const std::string& helper = options_.classes.helper;
    if (label) {
        callVoidWithTexts(helper, "onEventDuration", "(Ljava/lang/String;Ljava/lang/String;I)V", {&id, &*label},
                          {jvInt(ms)});
    } else {
        callVoidWithTexts(helper, "onEventDuration", "(Ljava/lang/String;I)V", {&id}, {jvInt(ms)});
    }
}

void JniHost::onPageStart(const std::string& n) {
    callVoidWithTexts(options_.classes.helper, "onPageStart", kStringArg, {&n});
}
void JniHost::onPageEnd(const std::string& n) {
    callVoidWithTexts(options_.classes.helper, "onPageEnd", kStringArg, {&n});
}
void JniHost::onLevelStart(const std::string& n) {
    callVoidWithTexts(options_.classes.helper, "onLevelStart", kStringArg, {&n});
}
void JniHost::onLevelFail(const std::string& n) {
    callVoidWithTexts(options_.classes.helper, "onLevelFail", kStringArg, {&n});
}
void JniHost::onLevelFinish(const std::string& n) {
    callVoidWithTexts(options_.classes.helper, "onLevelFinish", kStringArg, {&n});
}

void JniHost::onBuyItem(const std::string& item, int count, double price) {
    // (String, int, double): the host's method takes the item, the count and the price.
    callVoidWithTexts(options_.classes.helper, "onBuyItem", "(Ljava/lang/String;ID)V", {&item},
                      {jvInt(count), jvDouble(price)});
}

// ---- parameters and information ----

std::optional<std::string> JniHost::getOnlineConfigParams(const std::string& key) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    Target t;
    if (!resolve(e, options_.classes.helper, "getOnlineConfigParams", "(Ljava/lang/String;)Ljava/lang/String;", t)) {
        return std::nullopt;
    }
    LocalRef jkey(e, newJavaString(e, key));
    jvalue a[1] = {jv(jkey.get())};
    LocalRef result(e, e->CallStaticObjectMethodA(t.cls, t.method, a));
    if (clearPendingException(e, "getOnlineConfigParams")) return std::nullopt;
    auto v = fromJavaString(e, static_cast<jstring>(result.get()));
    if (v && v->empty()) return std::nullopt;
    return v;
}

std::optional<std::string> JniHost::getAppPkgName() {
    return callString(options_.classes.userApp, "getAppPkgName", kContextStringResult, {jv(nullptr)});
}
std::optional<std::string> JniHost::getAppVersion() {
    return callString(options_.classes.userApp, "getVersionName", kContextStringResult, {jv(nullptr)});
}
std::optional<std::string> JniHost::getAppChannel() {
    return callString(options_.classes.userApp, "getAppChannelStatic", kStringResult, {});
}
std::optional<std::string> JniHost::getAppVerType() {
    return callString(options_.classes.userApp, "getAppVerType", kStringResult, {});
}
std::optional<std::string> JniHost::getDevId() {
    return callString(options_.classes.userApp, "getDeviceId", "(Z)Ljava/lang/String;", {jvBool(JNI_FALSE)});
}

bool JniHost::isWifiNetwork() {
    auto type = callString(options_.classes.helper, "getNetworkTypeStatic", kStringResult, {});
    return type && *type == "wifi";
}

std::string JniHost::getLocale() {
    // The platform's default locale, as "language_COUNTRY".
    JNIEnv* e = env();
    if (!e) return {};
    Target t;
    if (!resolve(e, "java/util/Locale", "getDefault", "()Ljava/util/Locale;", t)) return {};
    LocalRef locale(e, e->CallStaticObjectMethodA(t.cls, t.method, nullptr));
    if (clearPendingException(e, "Locale.getDefault") || !locale.get()) return {};
    jmethodID toString = e->GetMethodID(t.cls, "toString", "()Ljava/lang/String;");
    if (!toString) {
        clearPendingException(e, "Locale.toString lookup");
        return {};
    }
    LocalRef text(e, e->CallObjectMethod(locale.get(), toString));
    if (clearPendingException(e, "Locale.toString")) return {};
    return fromJavaString(e, static_cast<jstring>(text.get())).value_or(std::string());
}

std::string JniHost::rankingServerHost() {
    return getOnlineConfigParams("RankServerHost").value_or(options_.rankingServer);
}
std::string JniHost::appInfoServerHost() {
    return getOnlineConfigParams("AppInfoServerHost").value_or(options_.appInfoServer);
}

// ---- pages, toasts, clipboard ----

void JniHost::openUrl(const std::string& url) {
    JNIEnv* e = env();
    if (!e) return;
    Target t;
    if (!resolve(e, options_.classes.helper, "gotoUrl", "(Landroid/content/Context;Ljava/lang/String;)V", t)) {
        return;
    }
    LocalRef jurl(e, newJavaString(e, url));
    jvalue a[2] = {jv(nullptr), jv(jurl.get())};
    e->CallStaticVoidMethodA(t.cls, t.method, a);
    clearPendingException(e, "gotoUrl");
}

void JniHost::copyMsgToClipboard(const std::string& text) {
    callVoidWithTexts(options_.classes.helper, "copyMsgToClipboard", kStringArg, {&text});
}
std::optional<std::string> JniHost::getClipboardMsg() {
    return callString(options_.classes.gameAct, "getClipboardMsg", kStringResult, {});
}
void JniHost::gotoAppStore(const std::string& package) {
    callVoidWithTexts(options_.classes.gameAct, "gotoAppStore", kStringArg, {&package});
}
void JniHost::copy2SystemDCIM(const std::string& path) {
    callVoidWithTexts(options_.classes.gameAct, "copy2SystemDCIM", kStringArg, {&path});
}
void JniHost::showToast(const std::string& text) {
    callVoidWithTexts(options_.classes.activity, "showHintStatic", kStringArg, {&text});
}
void JniHost::showDialog(const std::string& title, const std::string& text) {
    callVoidWithTexts(options_.classes.activity, "showDialogStatic", "(Ljava/lang/String;Ljava/lang/String;)V",
                      {&title, &text});
}
void JniHost::showFeedback() { callVoid(options_.classes.activity, "showFeedback", kNoArg, {}); }
void JniHost::showComment() { callVoid(options_.classes.activity, "showCommentForResult", kNoArg, {}); }
void JniHost::showExitGame() { callVoid(options_.classes.activity, "showExitGameStatic", kNoArg, {}); }

// ---- start ----

bool JniHost::initGame() { return callVoid(options_.classes.activity, "initGame", kNoArg, {}); }
void JniHost::initSharePlatformConfig() { callVoid(options_.classes.share, "initSharePlatformConfig", kNoArg, {}); }

// ---- ads ----

void JniHost::showBanner(int position) {
    callVoid(options_.classes.ads, "showBannerStatic", "(I)V", {jvInt(position)});
}
void JniHost::hideBanner() { callVoid(options_.classes.ads, "hideBannerStatic", kNoArg, {}); }
void JniHost::showInterstitial() { callVoid(options_.classes.ads, "showInterstitialStatic", kNoArg, {}); }
void JniHost::closeInterstitial() { callVoid(options_.classes.ads, "closeInterstitialStatic", kNoArg, {}); }
void JniHost::showAdsWall() { callVoid(options_.classes.ads, "showAdsWallStatic", kNoArg, {}); }

bool JniHost::isSupportAdsWall() {
    JNIEnv* e = env();
    if (!e) return false;
    Target t;
    if (!resolve(e, options_.classes.ads, "isSupportAdsWallStatic", "()Z", t)) return false;
    jboolean r = e->CallStaticBooleanMethodA(t.cls, t.method, nullptr);
    if (clearPendingException(e, "isSupportAdsWallStatic")) return false;
    return r == JNI_TRUE;
}

// ---- sharing ----

bool JniHost::share(const ShareDict& dict, int requestId) {
    JNIEnv* e = env();
    if (!e) return false;
    Target t;
    if (!resolve(e, options_.classes.share, "share", "([Ljava/lang/String;[Ljava/lang/String;I)V", t)) {
        return false;
    }
    LocalRef stringClass(e, e->FindClass("java/lang/String"));
    if (!stringClass.get()) {
        clearPendingException(e, "FindClass java/lang/String");
        return false;
    }
    auto cls = static_cast<jclass>(stringClass.get());
    LocalRef keys(e, e->NewObjectArray(jsize(dict.size()), cls, nullptr));
    LocalRef values(e, e->NewObjectArray(jsize(dict.size()), cls, nullptr));
    if (!keys.get() || !values.get()) {
        clearPendingException(e, "share arrays");
        return false;
    }
    jsize i = 0;
    for (const auto& [k, v] : dict) {
        LocalRef jk(e, newJavaString(e, k));
        LocalRef jvv(e, newJavaString(e, v));
        e->SetObjectArrayElement(static_cast<jobjectArray>(keys.get()), i, jk.get());
        e->SetObjectArrayElement(static_cast<jobjectArray>(values.get()), i, jvv.get());
        ++i;
    }
    if (clearPendingException(e, "share arrays")) return false;
    jvalue a[3] = {jv(keys.get()), jv(values.get()), jvInt(requestId)};
    e->CallStaticVoidMethodA(t.cls, t.method, a);
    return !clearPendingException(e, "share");
}

}  // namespace host

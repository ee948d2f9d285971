// The natives the Android host calls, and the library's JNI entry.
#include <memory>

#include "engine/core/Log.h"
#include "host/JniHost.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kestrin_game_UserGameHelper_nativeShareApp(JNIEnv*, jclass) {
    host::runNativeShareApp();
}

JNIEXPORT void JNICALL Java_com_kestrin_game_UserGameHelper_nativeAfterComment(JNIEnv*, jclass) {
    host::runNativeAfterComment();
}

// The host's own gold calls are not used by this game: the balance lives in the game.
JNIEXPORT jint JNICALL Java_com_kestrin_game_UserGameHelper_nativeChangeUserGold(JNIEnv*, jclass, jint) { return 0; }

JNIEXPORT jint JNICALL Java_com_kestrin_game_UserGameHelper_nativeGetTotalUserGold(JNIEnv*, jclass) { return 0; }

JNIEXPORT void JNICALL Java_com_kestrin_common_ShareManager_nativeOnShareResult(JNIEnv*, jclass, jint requestId,
                                                                                jint state, jint platform) {
    host::deliverShareResult(requestId, state, platform);
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) {
        QE_LOGE("host: JNI_OnLoad without an environment");
        return JNI_ERR;
    }
    auto jni = std::make_shared<host::JniHost>(vm);
    jni->preloadClasses();
    host::installServices(jni);
    host::registerJniNatives(env);
    return JNI_VERSION_1_6;
}

}  // extern "C"

namespace host {
namespace {

bool registerFor(JNIEnv* env, const std::string& className, const JNINativeMethod* methods, jint count) {
    jclass cls = env->FindClass(className.c_str());
    if (!cls) {
        clearPendingException(env, ("FindClass " + className).c_str());
        QE_LOGE("host: natives of %s not registered: no class", className.c_str());
        return false;
    }
    jint rc = env->RegisterNatives(cls, methods, count);
    env->DeleteLocalRef(cls);
    if (rc != JNI_OK) {
        clearPendingException(env, ("RegisterNatives " + className).c_str());
        QE_LOGE("host: natives of %s not registered (%d)", className.c_str(), int(rc));
        return false;
    }
    return true;
}

}  // namespace

bool registerJniNatives(JNIEnv* env, const JniClassNames& classes) {
    static const JNINativeMethod helper[] = {
        {const_cast<char*>("nativeShareApp"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_kestrin_game_UserGameHelper_nativeShareApp)},
        {const_cast<char*>("nativeAfterComment"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_kestrin_game_UserGameHelper_nativeAfterComment)},
        {const_cast<char*>("nativeChangeUserGold"), const_cast<char*>("(I)I"),
         reinterpret_cast<void*>(&Java_com_kestrin_game_UserGameHelper_nativeChangeUserGold)},
        {const_cast<char*>("nativeGetTotalUserGold"), const_cast<char*>("()I"),
         reinterpret_cast<void*>(&Java_com_kestrin_game_UserGameHelper_nativeGetTotalUserGold)},
    };
    static const JNINativeMethod share[] = {
        {const_cast<char*>("nativeOnShareResult"), const_cast<char*>("(III)V"),
         reinterpret_cast<void*>(&Java_com_kestrin_common_ShareManager_nativeOnShareResult)},
    };
    bool a = registerFor(env, "com/kestrin/game/UserGameHelper", helper, 4);
    bool b = registerFor(env, classes.share, share, 1);
    return a && b;
}

}  // namespace host

package com.kestrin.test;

import com.kestrin.common.ShareManager;
import com.kestrin.game.QelvarLauncher;
import com.kestrin.game.UserGameHelper;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/**
 * A Java host as the product has it: it loads libqelvar.so (JNI_OnLoad installs the JNI host and
 * registers the natives), calls the natives, and starts the game headless inside the library.
 * Exits 0 when every check held; prints the first failed check and exits 1 otherwise.
 */
public final class HostMain {
    private HostMain() {}

    private static void check(boolean ok, String what, String seen) {
        if (!ok) {
            System.out.println("java host: FAILED: " + what + "; seen: " + seen);
            System.exit(1);
        }
    }

    private static void removeTree(Path root) throws Exception {
        try (Stream<Path> paths = Files.walk(root)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("qelvar");
        check(Calls.take().isEmpty(), "loading the library calls no host method", "");

        // The host's own gold natives are answered with 0 by a game that keeps its own balance.
        int changed = UserGameHelper.nativeChangeUserGold(50);
        int total = UserGameHelper.nativeGetTotalUserGold();
        check(changed == 0 && total == 0, "gold natives answer 0", changed + "," + total);

        // Before the game runs there is no share action to run and no share request to answer.
        UserGameHelper.nativeShareApp();
        UserGameHelper.nativeAfterComment();
        ShareManager.nativeOnShareResult(4242, 1, 22);
        String before = Calls.take();
        check(!before.contains("share("), "no share before the game starts", before);

        // Once the game has started (its host start call), the host asks for the menu's share
        // action; the share service answers success at once.
        Calls.answer("shareAnswer", "1,22");
        Calls.onEnter("initGame", () -> {
            UserGameHelper.nativeShareApp();
            UserGameHelper.nativeAfterComment();
        });

        Path data = Files.createTempDirectory("qelvar-java-host");
        Path script = data.resolve("start.txt");
        Files.write(script, "wait 0.5\nexpect scene 0\n".getBytes(StandardCharsets.UTF_8));
        int code = QelvarLauncher.nativeRunScript(data.toString(), script.toString());
        String log = Calls.take();
        removeTree(data);
        check(code == 0, "the game's script finishes with 0", "exit code " + code + "\n" + log);
        check(log.contains("initGame()"), "the game starts through the host activity", log);
        check(log.contains("initSharePlatformConfig()"), "the share platforms are configured", log);
        check(log.contains("share({"), "nativeShareApp opens the share service", log);
        check(log.contains("type=2"), "an app share", log);
        System.out.println("java host: passed\n" + log);
    }
}

package com.kestrin.test;

/** A class without any of the host's methods. */
public final class Empty {}

"""The JSON outputs: the built-in catalogue, the deployment settings and the remote configuration document."""

import collections
import json
import random
import re

CATALOGUE_VERSION = 1
SEED = 20240611

# EffectType values of the catalogue format.
SCALE_BOUNCE, ROTATE_Z, ROTATE_Y, MOVE_Y, SHAKE_ROTATION_Z, NONE, SCALE_SMALL_BOUNCE = range(7)
# How often each picture animation comes up; shuffled once with the fixed seed.
EFFECT_MIX = ([SCALE_BOUNCE] * 6 + [ROTATE_Z] * 3 + [ROTATE_Y] * 3 + [MOVE_Y] * 2 + [SHAKE_ROTATION_Z] * 3 +
              [NONE] * 1 + [SCALE_SMALL_BOUNCE] * 2)

CONTENT_HOST = "http://127.0.0.1:8787/"

SETTINGS = {
    "_comment": "Deployment settings of memeboard. Every value is a string; lists are comma-separated.",
    "_placeholders": ",".join([
        "mediation_interstitial_ad_unit_id", "mediation_rewarded_ad_unit_id", "mediation_banner_ad_unit_id",
        "direct_app_open_ad_unit_id", "direct_interstitial_ad_unit_id", "direct_rectangle_banner_ad_unit_id",
        "direct_collapsible_banner_ad_unit_id", "direct_native_overlay_ad_unit_id", "attribution_app_token",
        "ad_test_device_ids", "consent_test_device_hashed_ids", "support_email", "policy_page_url",
        "cross_promo_package_ids", "more_games_url"]),
    "mediation_interstitial_ad_unit_id": "4d3e1c0b2a9f8e71",
    "mediation_rewarded_ad_unit_id": "9b8a7c6d5e4f3a21",
    "mediation_banner_ad_unit_id": "1f2e3d4c5b6a7980",
    "direct_app_open_ad_unit_id": "ca-app-pub-0000000000000000/1000000001",
    "direct_interstitial_ad_unit_id": "ca-app-pub-0000000000000000/1000000002",
    "direct_rectangle_banner_ad_unit_id": "ca-app-pub-0000000000000000/1000000003",
    "direct_collapsible_banner_ad_unit_id": "ca-app-pub-0000000000000000/1000000004",
    "direct_native_overlay_ad_unit_id": "ca-app-pub-0000000000000000/1000000005",
    "attribution_app_token": "mb0a1b2c3d4e",
    "ad_test_device_ids": "0123456789abcdef0123456789abcdef,fedcba9876543210fedcba9876543210",
    "consent_test_device_hashed_ids": "a1b2c3d4e5f60718293a4b5c6d7e8f90,0f9e8d7c6b5a49382716f5e4d3c2b1a0",
    # Where consent is asked: "auto" (the locale's territory), "EEA", "other" or a two-letter country code.
    "consent_region": "auto",
    "support_email": "support@memeboard.example",
    "policy_page_url": "https://memeboard.example/privacy",
    "cross_promo_package_ids": "com.memeboard.drumpad,com.memeboard.prankhorn,com.memeboard.ringtones",
    "more_games_url": "https://memeboard.example/apps?id=com.memeboard.drumpad",
    "store_page_url_prefix": "https://memeboard.example/apps?id=",
    "content_base_url": CONTENT_HOST + "sounds/",
    "remote_config_url": CONTENT_HOST + "config.json",
}

REMOTE_CONFIG = {
    "isShowAds": True,
    "isShowOpenAds": True,
    "isShowNativeOverlay": True,
    "KBM_is_Show_Collapse": True,
    "forceAdsCountdown": 50.0,
    "inactivityThreshold": 15.0,
    "urldownload": SETTINGS["content_base_url"],
    "urlMoreGame": SETTINGS["more_games_url"],
    "index_ads_move": 0,
}


def validate(table):
    names = [meme.name for meme in table]
    duplicates = [name for name, count in collections.Counter(names).items() if count > 1]
    if duplicates:
        raise SystemExit("make-assets: duplicate meme names: " + ", ".join(duplicates))
    for meme in table:
        if not re.fullmatch(r"[a-z0-9_]+", meme.name):
            raise SystemExit("make-assets: meme names are snake_case ascii: " + meme.name)
        if meme.kind == "T" and meme.glyph:
            raise SystemExit("make-assets: a text tile has no picture: " + meme.name)


def animation(rng, effect):
    """(duration, rotationSpeed) that look right for the effect."""
    if effect in (ROTATE_Z, ROTATE_Y):
        duration = rng.choice([0.5, 0.6, 0.75, 0.8, 1.0])
        turns = rng.choice([1, 1, 2])
        return duration, round(360.0 * turns / duration, 1)
    if effect == MOVE_Y:
        return rng.choice([0.3, 0.35, 0.4]), 0.0  # twelve legs of this each, so keep it short
    if effect == SHAKE_ROTATION_Z:
        return rng.choice([0.6, 0.8, 1.0, 1.2]), 0.0
    return rng.choice([0.8, 1.0, 1.2]), 0.0


def elements(table):
    rng = random.Random(SEED)
    mix = list(EFFECT_MIX)
    rng.shuffle(mix)
    out = []
    for index, meme in enumerate(table):
        effect = mix[index % len(mix)]
        duration, rotation_speed = animation(rng, effect)
        out.append({
            "id": index,
            "imagePath": meme.image_path,
            "text": meme.caption,
            "audioPath": meme.audio_path,
            "effectType": effect,
            "duration": float(duration),
            "rotationSpeed": float(rotation_speed),
            "isFavourite": False,
            "savedSound": False,
        })
    return out


def write_json(path, value):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(value, indent=4, ensure_ascii=False) + "\n", encoding="utf-8")
    return path


def write_catalogue(table, path):
    return write_json(path, {"version": CATALOGUE_VERSION, "elements": elements(table)})


def write_kept(path, defaults):
    """Writes `defaults` under the values the file already holds: the settings grow by hand with the app, and
    a run of this script only adds the keys that are missing."""
    kept = json.loads(path.read_text(encoding="utf-8")) if path.exists() else {}
    return write_json(path, {**defaults, **kept})


def write_settings(path):
    return write_kept(path, SETTINGS)


def write_remote_config(path):
    return write_kept(path, REMOTE_CONFIG)


def summary(table):
    kinds = collections.Counter(meme.kind for meme in table)
    effects = collections.Counter(element["effectType"] for element in elements(table))
    return ("catalogue: %d memes: %d built in, %d text tiles, %d web (urldownload/), %d https; effects %s" % (
        len(table), kinds["B"], kinds["T"], kinds["W"], kinds["H"],
        ", ".join("%d:%d" % item for item in sorted(effects.items()))))
